#include "combat/PlayerDamage.h"

namespace wv {

void PlayerDamage::Awake() { instance = this; }

void PlayerDamage::OnDestroy() {
  // A destroyed car's values must not outlive it.
  if (instance == this) instance = nullptr;
}

}  // namespace wv
