#pragma once
// A prop that swings with time by sin(_Time / _Period) x _Angle, which
// Rotator turns into a rotation and SinMover into a height. It stops (and its
// clock with it) while no camera sees it, and goes on from there when it
// comes back into view.
#include "effects/VisibilityInterface.h"

namespace wv {

class SwingingProp : public VisibilityInterface {
 public:
  float _Angle = 0;
  float _Period = 1;
  float _Time = 0;

  void BecameVisible() override { SetEnabled(true); }
  void BecameInvisible() override { SetEnabled(false); }

 protected:
  // Moves the clock on by this frame; the swing now.
  float Advance();
};

}  // namespace wv
