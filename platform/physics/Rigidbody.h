#pragma once
// A simulated body: its object's colliders and those of its children form its
// shape. Game code sets the fields directly; the physics world reads them
// before each step. A kinematic body is moved only by its transform (a
// teleport) or by MovePosition / MoveRotation (a sweep that pushes others),
// and forces do not act on it.
#include "core/Component.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "physics/ForceMode.h"
#include "physics/RigidbodyConstraints.h"

namespace wv {

namespace detail {
struct BodyRecord;
class PhysicsWorld;
}  // namespace detail

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;                  // kilograms
  float drag = 0.0f;                  // each step v /= 1 + drag * dt
  float angularDrag = 0.05f;          // the same for the angular velocity
  float maxAngularVelocity = 7.0f;    // radians per second
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  // Centre of mass in the object's space: from the colliders (by volume)
  // while automaticCenterOfMass is set, else centerOfMass as given.
  bool automaticCenterOfMass = true;
  Vector3 centerOfMass;

  // Velocities in world space (angular in radians per second).
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  // Velocity of the body at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  // The body's pose as the simulation has it.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 worldCenterOfMass() const;
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `center`: the full `force` at the centre,
  // falling linearly to nothing at `radius` (radius 0: full force at any
  // distance). The direction is taken from a centre lowered by
  // upwardsModifier, which lifts what it throws.
  void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies sweep to the pose during the next step; dynamic ones jump there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  detail::BodyRecord* record_ = nullptr;
  // Kept while the body is out of the world.
  Vector3 velocity_, angularVelocity_;
};

}  // namespace wv
