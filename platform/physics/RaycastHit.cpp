/*
 * Finds what owns a hit: the collider's attached body, and that body's transform in preference to
 * the collider's own.
 */
#include "physics/RaycastHit.h"

#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace wv {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  Rigidbody* rb = collider->attachedRigidbody();
  return rb ? rb->transform() : collider->transform();
}

}  // namespace wv
