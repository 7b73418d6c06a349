/*
 * Deactivates the whole object, not just its visuals, on a matching entry.
 */
#include "effects/StartHider.h"

#include "core/SceneObject.h"
#include "physics/Collider.h"

namespace wv {

void StartHider::OnTriggerEnter(Collider* other) {
  if (other && other->CompareTag("PlayerCollider")) gameObject()->SetActive(false);
}

}  // namespace wv
