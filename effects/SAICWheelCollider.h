#pragma once
// The skid-mark reporter on a wheel collider of an enemy car: each physics
// step while the wheel slips on the ground it adds a section to the scene's
// SAICSkidmarks, linked to its previous one. `carController` defaults to the
// SAICSmartAICar on the car's root, `carRigid` to that car's body (or the
// wheel's own), `wheelCollider` to the WheelCollider on its object.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Rigidbody;
class SAICSkidmarks;
class SAICSmartAICar;
class WheelCollider;

class SAICWheelCollider : public Component {
 public:
  Ref<SAICSmartAICar> carController;
  Ref<Rigidbody> carRigid;
  float startSlipValue = 0.25f;
  Ref<SAICSkidmarks> skidmarks;
  int lastSkidmark = -1;
  Ref<WheelCollider> wheelCollider;
  float wheelSlipAmountSideways = 0;
  float wheelSlipAmountForward = 0;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace wv
