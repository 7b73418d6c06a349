/*
 * Passes the component's calls on to its Bullet body, which is looked up through the current
 * PhysicsWorld at call time. Enabling registers the component with that world and disabling
 * unregisters it. While there is no body, velocities come from the kept copies and the pose from
 * the transform, forces are dropped, and moves write the transform at once. Input that is not
 * finite is logged and ignored before it can reach Bullet, and forces skip kinematic bodies.
 */
#include "physics/Rigidbody.h"

#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "physics/PhysicsWorld.h"

namespace wv {

using detail::FromBt;
using detail::IsFinite;
using detail::ToBt;

namespace {

btRigidBody* bodyOf(const Rigidbody* rb) {
  auto* w = detail::PhysicsWorld::Current();
  return w ? w->BulletBody(rb) : nullptr;
}

// A force-like input that is not a finite vector is refused.
bool usable(const Rigidbody* rb, Vector3 v, const char* what) {
  if (IsFinite(v)) return true;
  Debug::LogError(std::string("Physics: ") + what + " on the Rigidbody on '" + rb->gameObject()->path() +
                  "' is not a finite vector; it is ignored");
  return false;
}

// The world inertia tensor times v (for torques that ignore the body's inertia).
btVector3 timesInertia(const btRigidBody* b, const btVector3& v) {
  btMatrix3x3 basis = b->getWorldTransform().getBasis();
  // The inverse inertia is a diagonal only in the body's own axes, so v is turned into them and
  // back. The basis is a pure rotation, so its transpose is its inverse.
  btVector3 local = basis.transpose() * v;
  btVector3 inv = b->getInvInertiaDiagLocal();
  // An inverse of 0 means the axis cannot turn, so it yields 0 instead of a division by zero. With
  // an inverse of 0.5, a component of 3 becomes 6.
  for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
  return basis * local;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (record_)
    if (auto* w = detail::PhysicsWorld::Current()) w->Unregister(this);
}

void Rigidbody::OnEnable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Register(this);
}

void Rigidbody::OnDisable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Unregister(this);
}

Vector3 Rigidbody::velocity() const {
  btRigidBody* b = bodyOf(this);
  return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!usable(this, v, "the velocity")) return;
  // Kept even when there is no body or it is kinematic; while a body exists, velocity() reads
  // Bullet's value instead.
  velocity_ = v;
  if (btRigidBody* b = bodyOf(this); b && !b->isKinematicObject()) {
    // The linear factor scales each world axis, so an axis with factor 0 gets no velocity. Setting
    // zero does not wake a sleeping body.
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    if (v.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  btRigidBody* b = bodyOf(this);
  return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!usable(this, w, "the angular velocity")) return;
  // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0). A
  // negative limit turns the clamp off.
  if (maxAngularVelocity >= 0 && w.magnitude() > maxAngularVelocity) w = w.normalized() * maxAngularVelocity;
  angularVelocity_ = w;
  if (btRigidBody* b = bodyOf(this); b && !b->isKinematicObject()) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (w.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  btRigidBody* b = bodyOf(this);
  if (!b) return velocity_;
  // Bullet wants the offset from the centre of mass in world axes, and adds the spin's share at
  // that offset to the linear velocity.
  return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const {
  auto* w = detail::PhysicsWorld::Current();
  btRigidBody* b = bodyOf(this);
  if (!b) return transform()->position();
  const detail::BodyRecord* rec = w->Record(this);
  btTransform xf = b->getWorldTransform();
  // Bullet's origin is the centre of mass, so the rotated offset is taken off to get back to the
  // object's origin. An unrotated body at (0, 5, 0) with com (0, 1, 0) gives (0, 4, 0).
  return FromBt(xf.getOrigin()) - FromBt(xf.getRotation()) * rec->com;
}

Quaternion Rigidbody::rotation() const {
  btRigidBody* b = bodyOf(this);
  return b ? FromBt(b->getWorldTransform().getRotation()) : transform()->rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* b = bodyOf(this);
  if (b) return FromBt(b->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass);
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!usable(this, local, "the centre of mass")) return;
  centerOfMass = local;
  automaticCenterOfMass = false;
}

void Rigidbody::ResetCenterOfMass() { automaticCenterOfMass = true; }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!usable(this, force, "a force")) return;
  btRigidBody* b = bodyOf(this);
  if (!b || b->isKinematicObject()) return;
  btVector3 f = ToBt(force);
  // Acceleration and VelocityChange are multiplied by the mass to cancel Bullet's division by it:
  // at mass 2, an acceleration of 3 becomes a force of 6. An inverse mass of 0 makes both do
  // nothing.
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    // Forces add up in Bullet until the step applies them, while impulses change the velocity at
    // once.
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * m); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * m); break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (!usable(this, force, "a force") || !usable(this, worldPoint, "the point of a force")) return;
  btRigidBody* b = bodyOf(this);
  if (!b || b->isKinematicObject()) return;
  btVector3 f = ToBt(force);
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    // Scaling by mass makes the linear change independent of it, but the spin this causes still
    // depends on the body's inertia.
    case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!usable(this, torque, "a torque")) return;
  btRigidBody* b = bodyOf(this);
  if (!b || b->isKinematicObject()) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    // Multiplying by the inertia cancels the inverse inertia Bullet applies later, so t acts as a
    // plain angular acceleration.
    case ForceMode::Acceleration: b->applyTorque(timesInertia(b, t)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !IsFinite(center)) {
    Debug::LogError("Physics: an explosion on the Rigidbody on '" + gameObject()->path() +
                    "' has a value that is not finite; it is ignored");
    return;
  }
  Vector3 target = worldCenterOfMass();
  float distance = Vector3::Distance(target, center);
  float falloff = 1.0f;
  if (radius > 0) {
    // At or beyond the radius nothing is applied. Inside, a body 4 away with radius 10 gets 0.6 of
    // the force.
    if (distance >= radius) return;
    falloff = 1.0f - distance / radius;
  }
  Vector3 dir = target - (center - Vector3::up() * upwardsModifier);
  // A body right at the lowered centre has no direction to normalize, so it is pushed straight up.
  dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!usable(this, p, "the position to move to")) return;
  if (auto* w = detail::PhysicsWorld::Current())
    if (detail::BodyRecord* rec = w->Record(this)) {
      // Only the target is recorded here, so a second call before it is used replaces the first.
      // Without a record the transform moves at once.
      rec->hasMovePosition = true;
      rec->movePosition = p;
      return;
    }
  transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!IsFinite(q)) {
    Debug::LogError("Physics: the rotation to move the Rigidbody on '" + gameObject()->path() +
                    "' to is not a finite rotation; it is ignored");
    return;
  }
  if (auto* w = detail::PhysicsWorld::Current())
    if (detail::BodyRecord* rec = w->Record(this)) {
      rec->hasMoveRotation = true;
      rec->moveRotation = q.normalized();
      return;
    }
  transform()->SetRotation(q);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = bodyOf(this);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = bodyOf(this); b && !b->isKinematicObject()) {
    // The velocities are cleared first, so the body does not resume its old motion when something
    // wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = bodyOf(this); b && !b->isKinematicObject()) {
    // Forcing the state works even where Bullet's ordinary setter would refuse the change;
    // activate then also resets the timer that counts towards sleep.
    b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
  }
}

}  // namespace wv
