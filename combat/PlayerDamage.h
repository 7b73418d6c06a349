#pragma once
// The ramming values of a player's car: what it takes off a computer-driven
// enemy when it wins a ram, and the base of online ramming damage. The car
// created last publishes itself in `instance`.
#include "core/Component.h"

namespace wv {

class PlayerDamage : public Component {
 public:
  static inline PlayerDamage* instance = nullptr;

  float damage = 0;     // dealt to single-player enemies by ramming (per car, from its template)
  float hitDamage = 5;  // base of online ramming damage

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace wv
