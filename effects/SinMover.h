#pragma once
// A bobbing prop: its local position is (0, sin(_Time / _Period) x _Angle, 0).
// Like Rotator it stops while no camera sees it.
#include "effects/VisibilityInterface.h"

namespace wv {

class SinMover : public VisibilityInterface {
 public:
  float _Angle = 0;
  float _Period = 1;
  float _Time = 0;

  void BecameVisible() override { SetEnabled(true); }
  void BecameInvisible() override { SetEnabled(false); }
  void Update() override;
};

}  // namespace wv
