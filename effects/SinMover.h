#pragma once
// A bobbing prop: its local position is (0, sin(_Time / _Period) x _Angle, 0).
// Like Rotator it stops while no camera sees it.
#include "effects/SwingingProp.h"

namespace wv {

class SinMover : public SwingingProp {
 public:
  void Update() override;
};

}  // namespace wv
