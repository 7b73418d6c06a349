/*
 * Adds up the pulls of nearby cars and moves the pickup along the sum. Start must run first,
 * because Pull uses the values derived there; later changes to the maximum rate or radius have no
 * effect.
 */
#include "combat/TankSeeker.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/Rigidbody.h"

namespace wv {

void TankSeeker::Start() {
  m_MovementRateDifference = m_MaxMovementRate - m_MinMovementRate;
  m_SqrMaxAttractionRadius = m_MaxAttractionRadius * m_MaxAttractionRadius;
  m_Rigidbody = GetComponent<Rigidbody>();
}

Vector3 TankSeeker::Pull(Vector3 at) const {
  Vector3 v;
  // Also keeps the division below from dividing by zero.
  if (!(m_SqrMaxAttractionRadius > 0)) return v;
  for (const Ref<Transform>& ref : matchCars) {
    const Transform* car = ref.get();
    if (!car) continue;
    Vector3 to = car->position() - at;
    float d2 = to.sqrMagnitude();
    if (d2 > m_SqrMaxAttractionRadius) continue;
    // A car right on the pickup has no direction to pull in.
    if (d2 < 1e-12f) continue;
    // With the defaults, a car 3 m away pulls at 2 + (1 - 9/36) * 8 = 8 m/s.
    v += to.normalized() * (m_MinMovementRate + (1 - d2 / m_SqrMaxAttractionRadius) * m_MovementRateDifference);
  }
  return v;
}

void TankSeeker::Update() {
  if (!m_CanBeAttracted) return;
  Rigidbody* body = m_Rigidbody.get();
  Vector3 at = body ? body->position() : transform()->position();
  Vector3 v = Pull(at);
  if (v.sqrMagnitude() == 0) return;
  Vector3 to = at + v * Time::deltaTime();
  if (body) body->MovePosition(to);
  else transform()->SetPosition(to);
}

}  // namespace wv
