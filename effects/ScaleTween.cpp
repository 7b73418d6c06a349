/*
 * Copies its settings into a value tween and relays the tween's callbacks to its own events.
 * tween_ is the one handle that Play, Stop and isPlaying share, so at most one tween is tracked at
 * a time.
 */
#include "effects/ScaleTween.h"

#include "core/Transform.h"

namespace wv {

void ScaleTween::Awake() {
  if (autoPlay) Play();
}

void ScaleTween::OnDestroy() { Stop(); }

void ScaleTween::Play() {
  Tweens& tweens = Tweens::Get();
  // Playing again replaces the earlier tween, so two never drive the events together.
  tweens.Cancel(tween_);
  TweenSettings s;
  s.from = valueFrom;
  s.to = valueTo;
  s.delay = waitTime;
  s.duration = tweenTime;
  s.loop = loopType;
  s.ease = easeType;
  s.ignoreTimeScale = ignoreTimescale;
  Ref<ScaleTween> self(this);
  TweenCallbacks cb;
  cb.onStart = [self] {
    if (self) self->onStart.Invoke();
  };
  cb.onUpdate = [self](float v) {
    if (self) self->onUpdate.Invoke(v);
  };
  cb.onComplete = [self] {
    if (self) self->onComplete.Invoke();
  };
  tween_ = tweens.Start(this, s, std::move(cb));
}

void ScaleTween::Stop() {
  // Also reached from OnDestroy, when there may be no current engine to ask for its tweens.
  if (tween_.valid() && Engine::Current()) Tweens::Get().Cancel(tween_);
  tween_ = {};
}

bool ScaleTween::isPlaying() const { return tween_.valid() && Engine::Current() && Tweens::Get().IsRunning(tween_); }

void ScaleTween::OnUpdateValue(float value) { transform()->SetLocalScale(Vector3(value, value, value)); }

}  // namespace wv
