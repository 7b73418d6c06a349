#pragma once
// Fades a canvas group in or out over a duration of real time (so it runs
// while the game is paused) and calls back when the fade ends. While it is
// not fully clear it blocks the pointer from what lies below.
#include <functional>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CanvasGroup;

class Fader : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;  // default: the group on this object
  float fadeInDuration = 0.35f;
  float fadeOutDuration = 0.5f;

  void Awake() override;
  void Update() override;

  void FadeIn(float duration, std::function<void()> done = {});
  void FadeOut(float duration, std::function<void()> done = {});
  // Fades out, or calls `done` at once when already clear.
  void FadeOutOrCallAtOnce(float duration, std::function<void()> done);
  // Buttons and scene bindings: the default durations.
  void FadeInDefault() { FadeIn(fadeInDuration); }
  void FadeOutDefault() { FadeOut(fadeOutDuration); }

  float alpha() const;
  bool fading() const { return fading_; }
  bool isFadedIn() const { return !fading_ && alpha() >= 1; }
  bool isClear() const { return !fading_ && alpha() <= 0; }

 private:
  void start(float target, float duration, std::function<void()> done);
  void setAlpha(float a);

  bool fading_ = false;
  float from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0;
  std::function<void()> done_;
};

}  // namespace wv
