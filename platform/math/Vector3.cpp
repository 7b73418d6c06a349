/*
 * Moves one vector towards another by damping, by spherical blending or by a limited turn. The two
 * turning functions treat direction and length apart: a partial rotation from identity turns the
 * unit vector, then a separately computed length scales it. Vectors too short to have a direction
 * fall back to straight-line movement.
 */
#include "math/Vector3.h"

#include "math/Quaternion.h"

namespace wv {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  Vector3 out;
  // Each axis is damped on its own, so maxSpeed is applied per axis and not to the combined
  // velocity.
  for (int i = 0; i < 3; ++i)
    out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
  return out;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.magnitude(), mb = b.magnitude();
  if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
  Quaternion q = Quaternion::FromToRotation(a, b);
  Quaternion part = Quaternion::SlerpUnclamped(Quaternion::identity(), q, t);
  return (part * (a / ma)) * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
  float mc = current.magnitude(), mt = target.magnitude();
  if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
  float angle = Angle(current, target) * Mathf::Deg2Rad;
  // The share of the full turn allowed now: with 2 radians between them and maxRadians 0.5, t is
  // 0.25. A zero angle skips the division.
  float t = angle > 0.0f ? Mathf::Min(1.0f, maxRadians / angle) : 1.0f;
  Quaternion q = Quaternion::SlerpUnclamped(Quaternion::identity(),
                                            Quaternion::FromToRotation(current, target), t);
  float m = Mathf::MoveTowards(mc, mt, maxMagnitude);
  return (q * (current / mc)) * m;
}

}  // namespace wv
