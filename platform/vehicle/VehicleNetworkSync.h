#pragma once
// The car's network sync for room matches. On the owner's peer it streams
// the car's pose, motion and controls through the car's NetworkView (at the
// room service's state rate); on the other peers the copy follows: its body
// is kinematic and is swept each physics step toward the owner's pose, moved
// on by the owner's velocity for the time the state has been under way.
//
// isDead travels with the state. While it is set the car takes no control
// on any peer; when it is cleared control returns on the owner's peer only
// (copies are never driven locally).
#include "core/Component.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "rooms/NetworkView.h"

namespace wv {

class CarController;
class Rigidbody;

class VehicleNetworkSync : public Component, public NetworkStateSync {
 public:
  // Editor fields.
  bool isDead = false;
  float followRate = 12;         // per second: how fast a copy closes the gap
  float teleportDistance = 15;   // metres: a copy further off jumps to the pose
  float maxExtrapolation = 0.5f; // seconds a state is carried forward at most

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  void WriteState(StateWriter& out) override;
  void ReadState(StateReader& in, const MessageInfo& info) override;

  // True once this copy follows another peer's states.
  bool isRemoteCopy() const { return remote_; }
  // The pose the copy is heading for now.
  Vector3 targetPosition() const;

 private:
  CarController* car_ = nullptr;
  Rigidbody* body_ = nullptr;
  bool remote_ = false;
  bool wasDead_ = false;
  Vector3 statePosition_, stateVelocity_, stateAngular_;
  Quaternion stateRotation_;
  double stateTime_ = 0;  // service time the state was relayed at
  double receivedAt_ = 0; // local unscaled time it arrived
  float stateAge_ = 0;
};

}  // namespace wv
