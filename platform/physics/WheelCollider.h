#pragma once
// A wheel of its body: a ray along the wheel's down axis finds the ground, a
// spring-damper suspension carries the body, and the tyre grips according to
// its friction curves. Motor and brake torques turn the wheel; its spin (rpm)
// comes from those torques and the ground under it. The object's transform
// is the top of the suspension; the wheel hangs up to suspensionDistance below
// it. Dimensions scale with the object's vertical scale.
#include "core/Component.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "physics/JointSpring.h"
#include "physics/WheelFrictionCurve.h"
#include "physics/WheelHit.h"

namespace wv {

class Rigidbody;
namespace detail {
class PhysicsWorld;
class WheelSolver;
}  // namespace detail

class WheelCollider : public Component {
 public:
  WheelCollider();

  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  Vector3 center;           // top of the suspension in the object's space
  float mass = 20.0f;       // the wheel's own mass (its spin inertia)
  float wheelDampingRate = 0.25f;  // torque per radian per second that slows the spin
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;

  // Inputs for the next steps.
  float motorTorque = 0;  // newton-metres, forward positive
  float brakeTorque = 0;  // newton-metres, 0 and up
  float steerAngle = 0;   // degrees about the wheel's up axis, positive to the right

  float rpm() const { return angularVelocity_ * 9.54929658f; }
  bool isGrounded() const { return grounded_; }
  // False (hit untouched) while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where the wheel is and how it is turned (steer and spin), for visuals.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // The body's weight this wheel carries.
  float sprungMass() const { return sprungMass_; }
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  friend class detail::WheelSolver;
  float angularVelocity_ = 0;  // radians per second
  float spinAngle_ = 0;        // degrees, for visuals
  bool grounded_ = false;
  WheelHit hit_;
  float hitDistance_ = 0;      // from the suspension top along down
  float sprungMass_ = 0;
  Vector3 rayFrom_, rayTo_;    // last ground probe (debug drawing)
  bool registered_ = false;
  bool badLogged_ = false;
  float lastMotor_ = 0, lastBrake_ = 0, lastSteer_ = 0;  // inputs of the last step
};

}  // namespace wv
