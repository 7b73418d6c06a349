#pragma once
// A wind area: a trigger volume that pushes the player's car with a steady
// force of `direction` x `strength` while the car is inside it (the car's
// PlayerCarHooks applies the force each physics step).
#include "core/Component.h"
#include "math/Vector3.h"

namespace wv {

class WindArea : public Component {
 public:
  float strength = 0;   // newtons per unit of direction
  Vector3 direction;    // the push, scaled by strength
};

}  // namespace wv
