/*
 * Maps linear progress to eased progress with closed-form curves that hold no state. Ease clamps
 * its input and picks the formula by type; the bounce curve is passed to a helper that works piece
 * by piece.
 */
#include "tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace wv {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounce(float t) {
  // Since d * d equals n, the four parabolas join without a jump: at t = 1 / d the first gives
  // 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1.
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case EaseType::Linear: return t;
    case EaseType::EaseInQuad: return t * t;
    case EaseType::EaseOutQuad: return 1 - (1 - t) * (1 - t);
    case EaseType::EaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case EaseType::EaseInCubic: return t * t * t;
    case EaseType::EaseOutCubic: return 1 - std::pow(1 - t, 3.0f);
    case EaseType::EaseInOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3.0f) / 2;
    case EaseType::EaseInSine: return 1 - std::cos(t * kPi / 2);
    case EaseType::EaseOutSine: return std::sin(t * kPi / 2);
    case EaseType::EaseInOutSine: return (1 - std::cos(t * kPi)) / 2;
    // The formula gives 2^-10, about 0.001, at t = 0, so the exact start is returned instead.
    case EaseType::EaseInExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case EaseType::EaseOutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case EaseType::EaseInOutExpo:
      if (t <= 0 || t >= 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case EaseType::EaseInBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case EaseType::EaseOutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case EaseType::EaseInOutBack: {
      const float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case EaseType::EaseOutElastic:
      // At t = 1 the formula would give about 1.0005, so both ends are returned as they are.
      if (t <= 0 || t >= 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    case EaseType::EaseOutBounce: return OutBounce(t);
  }
  // Reached only by a value that matches no enumerator, which then moves linearly.
  return t;
}

}  // namespace wv
