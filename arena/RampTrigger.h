#pragma once
// A trigger volume apart from its ramp that starts the ramp's camera when the
// player's car (its "PlayerCollider") enters, at any speed.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class RampController;

class RampTrigger : public Component {
 public:
  Ref<RampController> ramp;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
