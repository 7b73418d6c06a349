#pragma once
// A pop-up's scale tween: Play runs a value tween from valueFrom to valueTo
// over tweenTime seconds after waitTime, with the chosen loop and easing, in
// game time or (ignoreTimescale) real time. It raises onStart and
// onUpdate(valueFrom) when the tween starts, onUpdate(value) as it runs and
// onComplete at its end; OnUpdateValue (bound to onUpdate) scales the
// object evenly. With autoPlay it plays as soon as it is created.
#include <string>

#include "core/Component.h"
#include "tween/Tweens.h"
#include "ui/UiEvent.h"

namespace wv {

class ScaleTween : public Component {
 public:
  float valueFrom = 0;
  float valueTo = 1;
  UiEvent<> onStart;
  UiEvent<float> onUpdate;
  UiEvent<> onComplete;
  std::string tweenName;  // registered as "name"
  bool autoPlay = false;
  float waitTime = 0;
  float tweenTime = 1;
  LoopType loopType = LoopType::None;
  EaseType easeType = EaseType::Linear;
  bool ignoreTimescale = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  void OnUpdateValue(float value);

  void Awake() override;
  void OnDestroy() override;

 private:
  TweenId tween_;
};

}  // namespace wv
