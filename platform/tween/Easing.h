#pragma once
// Easing curves: each maps 0..1 to a progress that starts at 0 and ends at 1
// (Back and Elastic overshoot in between).
namespace wv {

enum class EaseType {
  Linear,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInSine, EaseOutSine, EaseInOutSine,
  EaseInExpo, EaseOutExpo, EaseInOutExpo,
  EaseInBack, EaseOutBack, EaseInOutBack,
  EaseOutElastic, EaseOutBounce,
};

// Progress of `ease` at `t`, with t clamped to 0..1.
float Ease(EaseType ease, float t);

}  // namespace wv
