/*
 * A fade runs in a straight line from the group's present alpha to 0 or 1 and is advanced by
 * Update, so one begun halfway through another carries on from there. Starting a fade replaces the
 * stored callback, and that of an unfinished fade is then dropped uncalled.
 */
#include "netmatch/Fader.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/CanvasGroup.h"

namespace wv {

void Fader::Awake() {
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
  setAlpha(alpha());
}

float Fader::alpha() const { return canvasGroup ? canvasGroup->alpha : 0; }

void Fader::setAlpha(float a) {
  if (!canvasGroup) return;
  canvasGroup->alpha = std::clamp(a, 0.0f, 1.0f);
  canvasGroup->blocksRaycasts = canvasGroup->alpha > 0;
  canvasGroup->interactable = canvasGroup->alpha > 0;
}

void Fader::start(float target, float duration, std::function<void()> done) {
  from_ = alpha();
  to_ = target;
  duration_ = std::max(0.0f, duration);
  elapsed_ = 0;
  done_ = std::move(done);
  fading_ = true;
  // A zero duration ends within this call: Update takes t as 1, sets the target alpha and runs the
  // callback before start returns.
  if (duration_ == 0) Update();
}

void Fader::FadeIn(float duration, std::function<void()> done) { start(1, duration, std::move(done)); }
void Fader::FadeOut(float duration, std::function<void()> done) { start(0, duration, std::move(done)); }

void Fader::FadeOutOrCallAtOnce(float duration, std::function<void()> done) {
  if (isClear()) {
    if (done) done();
    return;
  }
  FadeOut(duration, std::move(done));
}

void Fader::Update() {
  if (!fading_) return;
  elapsed_ += Time::unscaledDeltaTime();
  float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
  setAlpha(from_ + (to_ - from_) * t);
  if (t < 1) return;
  fading_ = false;
  // Moved out first, because the callback may start another fade, which stores its own done_.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done();
}

}  // namespace wv
