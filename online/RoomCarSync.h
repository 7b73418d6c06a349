#pragma once
// The state stream of a room car. The owner's peer drives it and streams
// position, rotation and velocity; on every other peer the car's body is
// kinematic and follows the stream: it moves toward where the last state
// says the car is now (its position carried on by its velocity for the time
// since the server relayed it), so remote cars glide instead of jumping
// between states, and rammed cars still push back.
#include "core/Component.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "rooms/NetworkView.h"

namespace wv {

class RoomCarSync : public Component, public NetworkStateSync {
 public:
  // Share of the way to the predicted pose covered each physics step.
  float followRate = 0.35f;
  // Farther than this from the prediction, the car is put there at once.
  float snapDistance = 12;
  // Velocity is sent to 16 bits within this range (metres per second).
  static constexpr float kSpeedRange = 120;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  void WriteState(StateWriter& out) override;
  void ReadState(StateReader& in, const MessageInfo& info) override;

  bool isRemote() const { return remote_; }
  bool hasState() const { return haveState_; }
  Vector3 statePosition() const { return position_; }

 private:
  bool remote_ = false;
  bool haveState_ = false;
  Vector3 position_, velocity_;
  Quaternion rotation_ = Quaternion::identity();
  double stateTime_ = 0;  // service time the state was relayed at
};

}  // namespace wv
