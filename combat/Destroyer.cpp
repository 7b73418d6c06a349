#include "combat/Destroyer.h"

#include "core/SceneObject.h"
#include "destructible/Destructible.h"
#include "physics/Collider.h"

namespace wv {

void Destroyer::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // The prop's component sits on the collider's object or on the body it belongs to.
  Destructible* prop = other->GetComponent<Destructible>();
  if (!prop) prop = other->GetComponentInParent<Destructible>();
  if (prop) prop->ApplyDamage(kDamage);
}

}  // namespace wv
