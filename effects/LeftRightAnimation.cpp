/*
 * Finds the animator and both steering buttons once at start, then turns the buttons' input into
 * one trigger name each frame. play() forwards that name only when it changes.
 */
#include "effects/LeftRightAnimation.h"

#include "core/SceneObject.h"
#include "core/Animator.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/OnScreenControls.h"

namespace wv {

void LeftRightAnimation::Start() {
  animPlayer = gameObject()->GetComponent<Animator>();
  mobileButtons = OnScreenControls::current();
  if (!mobileButtons) return;
  for (DrivingButton* b : mobileButtons->buttons()) {
    // The first button of each kind is kept; later ones are ignored.
    if (b->kind == DrivingButtonKind::Left && !left) left = b;
    if (b->kind == DrivingButtonKind::Right && !right) right = b;
  }
}

void LeftRightAnimation::play(const char* flag) {
  // Compares addresses, not text, so each name must keep coming from the same literal in Update.
  if (playing_ == flag) return;
  playing_ = flag;
  animPlayer->ResetTrigger("ideal");
  animPlayer->ResetTrigger("rightturn");
  animPlayer->ResetTrigger("leftturn");
  animPlayer->SetTrigger(flag);
}

void LeftRightAnimation::Update() {
  if (!animPlayer || !left || !right) return;
  if (left->input > 0) play("leftturn");
  else if (right->input > 0) play("rightturn");
  else if (left->input == 0 && right->input == 0) play("ideal");
}

}  // namespace wv
