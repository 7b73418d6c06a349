#pragma once
// A simpler pop-up: each time it is enabled its object grows from zero width
// and height to its own size in one second, with an exponential ease in and
// out (in real time, so it also plays while the game is paused).
#include "core/Component.h"
#include "math/Vector3.h"
#include "tween/Tweens.h"

namespace wv {

class ScaleSample : public Component {
 public:
  void Awake() override;
  void OnEnable() override;

 private:
  Vector3 size_{1, 1, 1};
  TweenId tween_;
};

}  // namespace wv
