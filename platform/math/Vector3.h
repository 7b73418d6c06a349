/*
 * Provides the three-float value type for positions, directions and scales, with arithmetic,
 * products, projections and angles. Most operations are inline and build on Dot and sqrMagnitude;
 * the ones that need quaternions are only declared here, which keeps that header out of this one.
 * Near-zero lengths are tested before dividing, and each function picks its own fallback, such as
 * zero, the input or the target.
 */
#pragma once
#include <cmath>

#include "math/Mathf.h"
#include "math/Vector2.h"

namespace wv {

// x right, y up, z forward (left-handed), metres.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can be passed where a Vector3 is wanted and lands in the x, y plane
  // with z 0. The way back is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // Indexes other than 0 and 1 all select z; there is no range check, so loops must stay within
  // 0..2.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  bool operator==(const Vector3&) const = default;

  static Vector3 Normalize(Vector3 v) {
    float m = v.magnitude();
    // Too short a vector gives zero instead of a huge or undefined direction, so the result is not
    // always unit length.
    return m > 1e-5f ? v / m : Vector3();
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: right cross up gives (0, 0, 1), which is forward,
  // and swapping them gives back.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Each component as std::fmin / std::fmax give it (where one is not a
  // number, the other), without a library call per component.
  static Vector3 Min(Vector3 a, Vector3 b) { return {minNum(a.x, b.x), minNum(a.y, b.y), minNum(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {maxNum(a.x, b.x), maxNum(a.y, b.y), maxNum(a.z, b.z)}; }
  // The C library's own order of tests (equal zeros give the second, two non-numbers the first).
  static float minNum(float a, float b) { return a < b ? a : (b != b ? a : b); }
  // With a non-number as a, the comparison fails and b is returned; with one as b, the b != b test
  // returns a. So (NaN, 2) and (2, NaN) both give 2.
  static float maxNum(float a, float b) { return a > b ? a : (b != b ? a : b); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The last step lands exactly on the target. The zero test keeps a negative maxDelta from
    // dividing by zero when both points are equal.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Squares are compared so that the root is taken only when the vector must shrink. For (0, 3,
    // 4) and maxLength 2, 25 exceeds 4 and the result is (0, 1.2, 1.6).
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  // Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 from, Vector3 to) {
    float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (den < 1e-15f) return 0.0f;
    // The clamp keeps rounding from taking the cosine outside the range acos accepts.
    return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Angle from -> to, negative when the turn is clockwise about axis (seen along axis).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // Only the sign of the dot product counts, so axis need not be unit length. A zero dot, as for
    // parallel vectors, leaves the angle positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return Vector3();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives
    // 6 / 4 = 1.5, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    float sq = Dot(planeNormal, planeNormal);
    // A normal with no direction defines no plane, so v comes back unchanged, whereas Project
    // returns zero.
    if (sq < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sq);
  }
  // The normal must be unit length, since nothing here divides by its square. For dir (1, -1, 0)
  // and normal (0, 1, 0) the dot is -1 and the result is (1, 1, 0).
  static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Mathf::Infinity);
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude);
};

inline Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace wv
