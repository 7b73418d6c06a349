#pragma once
// A start marker that hides itself once the player's car (a collider tagged
// "PlayerCollider") enters its trigger volume.
#include "core/Component.h"

namespace wv {

class StartHider : public Component {
 public:
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
