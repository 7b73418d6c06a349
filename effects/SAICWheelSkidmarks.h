#pragma once
// The skid-mark reporter on a wheel of any car (the player's cars of the
// vehicle package and others): each physics step while the wheel slips on
// the ground it adds a section to the scene's SAICSkidmarks, linked to its
// previous one. `vehicle` is the car's object (default: the object of the
// body the wheel belongs to); `wheel_col` is the wheel (default: the
// WheelCollider on its own object).
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Rigidbody;
class SAICSkidmarks;
class WheelCollider;

class SAICWheelSkidmarks : public Component {
 public:
  Ref<SceneObject> vehicle;
  Ref<Rigidbody> vehicleRigid;
  float startSlipValue = 0.25f;
  Ref<SAICSkidmarks> skidmarks;
  int lastSkidmark = -1;
  Ref<WheelCollider> wheel_col;
  float wheelSlipAmountSideways = 0;
  float wheelSlipAmountForward = 0;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace wv
