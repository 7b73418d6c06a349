#pragma once
// The driver animation that follows the on-screen steering buttons: the
// left button held plays "leftturn" (also when both are held), the right
// one "rightturn", neither "ideal". The three are triggers of `animPlayer`;
// when the choice changes the other two are cleared and the new one set, so
// the animator's transitions take it to that animation once.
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
  const char* playing_ = nullptr;
};

}  // namespace wv
