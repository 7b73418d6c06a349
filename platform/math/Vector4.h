/*
 * Provides a four-float value type with per-component arithmetic, in which w counts like the other
 * three in lengths, dot products and equality. It converts from Vector3 implicitly and back only
 * on request.
 */
#pragma once
#include <cmath>

#include "math/Vector3.h"

namespace wv {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Without a second argument w is 0, also in implicit conversions, so callers that need another w
  // must pass it.
  constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
  explicit operator Vector3() const { return {x, y, z}; }

  // Indexes other than 0, 1 and 2 all select w, with no range check.
  float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    float m = magnitude();
    // Near-zero vectors normalise to zero, which avoids dividing by a vanishing length.
    return m > 1e-5f ? *this / m : Vector4();
  }

  Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator-() const { return {-x, -y, -z, -w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  bool operator==(const Vector4&) const = default;

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    // t is held to 0..1, so the result never runs beyond a or b.
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
};

}  // namespace wv
