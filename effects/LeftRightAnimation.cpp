#include "effects/LeftRightAnimation.h"

#include "core/SceneObject.h"
#include "tween/Animator.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/OnScreenControls.h"

namespace wv {

void LeftRightAnimation::Start() {
  animPlayer = gameObject()->GetComponent<Animator>();
  mobileButtons = OnScreenControls::current();
  if (!mobileButtons) return;
  for (DrivingButton* b : mobileButtons->buttons()) {
    if (b->kind == DrivingButtonKind::Left && !left) left = b;
    if (b->kind == DrivingButtonKind::Right && !right) right = b;
  }
}

void LeftRightAnimation::play(const char* flag) {
  animPlayer->SetBool("ideal", false);
  animPlayer->SetBool("rightturn", false);
  animPlayer->SetBool("leftturn", false);
  animPlayer->SetBool(flag, true);
}

void LeftRightAnimation::Update() {
  if (!animPlayer || !left || !right) return;
  if (left->input > 0) play("leftturn");
  else if (right->input > 0) play("rightturn");
  else if (left->input == 0 && right->input == 0) play("ideal");
}

}  // namespace wv
