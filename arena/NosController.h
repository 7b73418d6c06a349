#pragma once
// Nitro flames on the player's car: while the car's nitro burns (its
// effective boost input is above 1) the flames show and the normal exhaust
// does not; otherwise the other way round.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;
class SceneObject;

class NosController : public Component {
 public:
  Ref<CarController> carController;
  Ref<SceneObject> nosParticles, defaultParticles;

  void FixedUpdate() override;
};

}  // namespace wv
