/*
 * Stateless float maths, much of it thin wrappers over the standard library. The clamped blends
 * build on Clamp01 and the angle helpers on Repeat by way of DeltaAngle, so a change to either
 * spreads to its callers. The angle helpers take degrees, while Sin, Cos and Atan2 work in
 * radians.
 */
#pragma once
// Scalar helpers in single precision. Lerp clamps t to 0..1; LerpUnclamped does not.
#include <algorithm>
#include <cmath>
#include <limits>

namespace wv {

struct Mathf {
  static constexpr float PI = 3.14159274f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive denormal, far below the machine epsilon that numeric_limits calls
  // epsilon().
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Expects lo <= hi. A NaN fails both tests and comes back unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0. Falling ranges work too: InverseLerp(10, 0,
    // 2.5) is 0.75.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself prevents overshoot and jitter around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  // t wrapped into [0, length).
  static float Repeat(float t, float length) {
    // floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // catches results that rounding pushes outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // A triangle wave of period 2 * length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // Shortest signed difference between two angles in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350, Repeat gives 340, which becomes -20: the short way round.
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d rather than target, so 350 towards 10 by 5 goes up to 355.
    return MoveTowards(current, current + d, maxDelta);
  }
  static bool Approximately(float a, float b) {
    // The tolerance scales with the larger value; the Epsilon term keeps it above zero so that 0
    // equals 0 under the strict comparison.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
  // Zero gives 1, not 0.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Abs(float v) { return std::fabs(v); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Pow(float a, float b) { return std::pow(a, b); }
  static float Sin(float r) { return std::sin(r); }
  static float Cos(float r) { return std::cos(r); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  static float Round(float v) { return std::nearbyint(v); }  // halves to even
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  // A bare cast would truncate towards zero; floor first makes -0.5 give -1.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ is flat at both ends: t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Critically damped spring towards target; velocity is carried between calls.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float deltaTime, float maxSpeed = Infinity);
  // Gradient noise over the plane, roughly in 0..1, smooth and repeatable.
  static float PerlinNoise(float x, float y);
};

}  // namespace wv
