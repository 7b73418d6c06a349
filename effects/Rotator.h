#pragma once
// A swinging prop: its local rotation is sin(_Time / _Period) x _Angle
// degrees about its local z axis. It stops (and its clock with it) while no
// camera sees it, and goes on from there when it comes back into view.
#include "effects/VisibilityInterface.h"

namespace wv {

class Rotator : public VisibilityInterface {
 public:
  float _Angle = 0;
  float _Period = 1;
  float _Time = 0;

  void BecameVisible() override { SetEnabled(true); }
  void BecameInvisible() override { SetEnabled(false); }
  void Update() override;
};

}  // namespace wv
