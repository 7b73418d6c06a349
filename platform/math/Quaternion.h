/*
 * A rotation held as four floats, the identity by default, with composition, comparison and the
 * dot product inline. Unit length is a convention that the constructor and operator* do not
 * enforce, yet rotating a vector depends on it. The builders from angles and directions return
 * unit quaternions, up to rounding.
 */
#pragma once
#include "math/Vector3.h"

namespace wv {

// Unit quaternion rotation. a * b applies b first. Euler angles (degrees) apply
// z first, then x, then y; a yaw of +90 turns forward (+z) to the right (+x).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Order matters, as the product is not commutative. Rounding errors build up over long chains of
  // products, so normalize now and then.
  Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vector3 operator*(const Vector3& v) const;
  // Multiplies on the right, so b acts in the rotation's own local axes.
  Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
  // Compares components exactly, so q and -q are unequal although they rotate alike; Angle treats
  // them as the same.
  bool operator==(const Quaternion&) const = default;

  Quaternion normalized() const { return Normalize(*this); }
  // Gives back an equivalent rotation, not always the angles put in: Euler(100, 0, 0) reads as
  // (80, 180, 180).
  Vector3 eulerAngles() const;  // each in 0..360
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Normalize(const Quaternion& q);
  static Quaternion Inverse(const Quaternion& q);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Angle in degrees between two rotations, 0..180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // A t outside 0..1 extrapolates past the ends.
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
};

}  // namespace wv
