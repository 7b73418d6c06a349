#pragma once
// One wheel of a car, next to its WheelCollider: which axle it is on, whether
// it steers, drives, brakes and takes the handbrake, and the visible wheel
// model that it turns and spins with the collider every frame.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Transform;
class WheelCollider;

enum class WheelAxle { Front, Rear };

class VehicleWheel : public Component {
 public:
  Ref<Transform> model;  // posed from the collider each frame (may be absent)
  WheelAxle axle = WheelAxle::Front;
  bool steer = false;
  bool power = false;
  bool brake = true;
  bool handbrake = false;

  WheelCollider* wheelCollider() const { return collider_; }
  bool isGrounded() const;
  // How far the suspension is pushed in: 0 fully out (or in the air), 1 fully in.
  float compression() const;
  // The tyre stiffness the template gave, before any grip factor.
  float baseForwardStiffness() const { return baseForward_; }
  float baseSidewaysStiffness() const { return baseSideways_; }

  void Awake() override;
  void LateUpdate() override;
  // Puts the model where the collider's wheel is now.
  void UpdateModel();

 private:
  WheelCollider* collider_ = nullptr;
  float baseForward_ = 1, baseSideways_ = 1;
};

}  // namespace wv
