#pragma once
// A swinging prop: its local rotation is sin(_Time / _Period) x _Angle
// degrees about its local z axis, stopped while no camera sees it.
#include "effects/SwingingProp.h"

namespace wv {

class Rotator : public SwingingProp {
 public:
  void Update() override;
};

}  // namespace wv
