/*
 * Builds rotations from angles, axes and directions, reads them back as angles, and blends between
 * them. A quaternion and its negative are the same rotation, so the comparing and blending code
 * drops or flips the sign to go the short way. Slerp, Lerp and RotateTowards only choose t and
 * hand over to the unclamped versions, which normalize their result.
 */
#include "math/Quaternion.h"

#include <cmath>

namespace wv {

// Rotates without building a matrix. The formula holds only for unit length, which is not checked
// here.
Vector3 Quaternion::operator*(const Vector3& v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vector3 q(x, y, z);
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  // Dividing by the squared length gives a true inverse even when q is not unit length.
  float n = Dot(q, q);
  if (n <= 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 a = axis.normalized();
  if (a.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about y gives y = w = sin 45° = 0.7071.
  float h = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // z first, then x, then y: q = qy * qx * qz
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
         AngleAxis(ez, Vector3::forward());
}

namespace {
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which this folds to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix elements of q = Ry * Rx * Rz.
  Quaternion q = normalized();
  // For this rotation order m12 is -sin(ex), so x is recovered within -90..90 before wrapping; -30
  // is returned as 330.
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1 col 2
  float sx = -m12;
  float ex, ey, ez;
  // Near the poles cos(ex) approaches 0 and so do the elements the other branch reads, leaving
  // atan2 little but rounding noise. The limit is about 0.26 degrees from vertical.
  if (sx >= 0.99999f || sx <= -0.99999f) {
    // Looking straight up or down: z folds into y, so take z = 0 and read y.
    ex = sx > 0 ? 90.0f : -90.0f;
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // With z taken as 0, m20 is -sin(ey) and m00 is cos(ey).
    ey = std::atan2(-m20, m00) * Mathf::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(Mathf::Clamp(sx, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    // Both arguments carry the same factor cos(ex), positive in this branch, so it cancels; the
    // same holds for ez.
    ey = std::atan2(m02, m22) * Mathf::Rad2Deg;
    ez = std::atan2(m10, m11) * Mathf::Rad2Deg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = normalized();
  // Choosing the sign with w >= 0 keeps the angle in 0..180: 270 degrees about y reads as 90 about
  // -y.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  // s is the sine of the half angle. Near zero the axis is undefined, so a fixed one is given
  // instead of dividing.
  axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  // The operand order matters: up (0, 1, 0) with f (0, 0, 1) gives right as (1, 0, 0). Swapping
  // them would point it left.
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // up parallel to forward: pick any perpendicular right.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
  }
  r.Normalize();
  // Recomputed because the given up need not be perpendicular to forward; f and r are unit and
  // perpendicular, so u needs no normalizing.
  Vector3 u = Vector3::Cross(f, r);
  // Columns are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // In each branch s is four times the component being recovered. The tests pick a large
  // component, because dividing by a small one would magnify rounding. For the identity the trace
  // is 3, so s = 4 and w = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite vectors have a zero cross product, so any perpendicular axis serves for the half
  // turn; up replaces right when a lies along right.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the cosine and normalizing halves the angle without trigonometry: +x to +y gives
  // (0, 0, 1, 1), which is 90 degrees about z.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // acos is steep near 1, so rounding could pass for a turn; angles under about 0.16 degrees count
  // as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero below and lands exactly on the target.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) nears 0 here and is a divisor below; for such close rotations a linear blend is
  // almost the same.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb)
      .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Follows the same arc as SlerpUnclamped but at an uneven speed, fastest in the middle for t in
// 0..1.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = Dot(a, b0) < 0.0f ? Quaternion(-b0.x, -b0.y, -b0.z, -b0.w) : b0;
  return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t)
      .normalized();
}

}  // namespace wv
