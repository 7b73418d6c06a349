/*
 * Enters the wheel into the physics world and reports the contact and pose from its stored state.
 * That state is as of the last solve, while the transform and steering are read live.
 */
#include "physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace wv {

WheelCollider::WheelCollider() {
  // Sideways grip peaks earlier and keeps more of it once sliding.
  sidewaysFriction.extremumSlip = 0.2f;
  sidewaysFriction.extremumValue = 1.0f;
  sidewaysFriction.asymptoteSlip = 0.5f;
  sidewaysFriction.asymptoteValue = 0.75f;
}

void WheelCollider::OnEnable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Register(this);
}

void WheelCollider::OnDisable() {
  if (auto* w = detail::PhysicsWorld::Current()) w->Unregister(this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  // Starts at the wheel's own object, so the nearest active body wins and disabled ones are passed
  // over.
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  float sy = std::fabs(t->lossyScale().y);
  float travel = std::max(0.0f, suspensionDistance * sy), r = radius * sy;
  // The hub sits one radius above the contact: a hit at 0.7 with radius 0.5 drops it 0.2. In the
  // air it hangs at full travel.
  float drop = grounded_ ? std::clamp(hitDistance_ - r, 0.0f, travel) : travel;
  Vector3 up = t->up();
  position = t->TransformPoint(center) - up * drop;
  rotation = t->rotation() * Quaternion::Euler(spinAngle_, steerAngle, 0);
}

}  // namespace wv
