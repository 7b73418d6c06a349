#pragma once
// The driver animation that follows the on-screen steering buttons: the
// left button held plays "leftturn" (also when both are held), the right
// one "rightturn", neither "ideal" (the animation flags of `animPlayer`).
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Animator;
class DrivingButton;
class OnScreenControls;

class LeftRightAnimation : public Component {
 public:
  Ref<Animator> animPlayer;
  Ref<DrivingButton> left, right;
  Ref<OnScreenControls> mobileButtons;

  void Start() override;
  void Update() override;

 private:
  void play(const char* flag);
};

}  // namespace wv
