/*
 * Remembers the object's size on creation and, at each enable, runs a 0 to 1 tween that multiplies
 * it.
 */
#include "effects/ScaleSample.h"

#include "core/Transform.h"

namespace wv {

// Taken here, before the first tween shrinks the object; reading it in OnEnable could capture a
// half-grown size.
void ScaleSample::Awake() { size_ = transform()->localScale(); }

void ScaleSample::OnEnable() {
  Tweens& tweens = Tweens::Get();
  tweens.Cancel(tween_);
  TweenSettings s;
  s.from = 0;
  s.to = 1;
  s.duration = 1;
  s.ease = EaseType::EaseInOutExpo;
  s.ignoreTimeScale = true;
  Ref<ScaleSample> self(this);
  Vector3 size = size_;
  TweenCallbacks cb;
  cb.onUpdate = [self, size](float k) {
    // Depth keeps its full size: at k = 0.5 a size of (2, 4, 1) gives (1, 2, 1).
    if (self) self->transform()->SetLocalScale(Vector3(size.x * k, size.y * k, size.z));
  };
  tween_ = tweens.Start(this, s, std::move(cb));
}

}  // namespace wv
