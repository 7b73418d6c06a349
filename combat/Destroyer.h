#pragma once
// A trigger volume that wrecks destructible scenery outright: whatever enters
// it carrying a destructible-prop component takes 500000 damage. Anything else
// passes through untouched.
#include "core/Component.h"

namespace wv {

class Destroyer : public Component {
 public:
  static constexpr float kDamage = 500000;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
