/*
 * Provides a two-float value type whose operators work per component and whose lengths, distances
 * and angles all build on sqrMagnitude. Binary operators return new values, while the compound
 * ones change the left side and return it. Functions that would divide by a length first handle
 * the near-zero case with a fixed answer.
 */
#pragma once
#include <cmath>

#include "math/Mathf.h"

namespace wv {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // A vector this short has no dependable direction, so the result is zero rather than unit
    // length; callers must allow for that.
    return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
  }

  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so values reached by different arithmetic may
  // compare unequal.
  bool operator==(const Vector2&) const = default;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // Returning the target itself avoids overshoot and rounding drift. The zero test also covers a
    // negative maxDelta, where d / m would be 0 / 0. From (0, 0) to (3, 4) with maxDelta 2, m is 5
    // and the result is (1.2, 1.6).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector2 from, Vector2 to) {
    float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (den < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos gives a non-number, hence the
    // clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  static float SignedAngle(Vector2 from, Vector2 to) {
    // Positive for a counter-clockwise turn with y up: (1, 0) to (0, 1) gives 1 and so +90.
    // Parallel and opposite vectors give 0, which counts as positive.
    float s = from.x * to.y - from.y * to.x;
    return Angle(from, to) * (s >= 0.0f ? 1.0f : -1.0f);
  }
};

inline Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace wv
