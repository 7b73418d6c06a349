#include "render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include "math/Mathf.h"
#include "math/Quaternion.h"

namespace wv {

ShadowFit FitSunShadow(const ShadowFitInput& in) {
  ShadowFit out;
  float n = std::max(0.01f, in.nearPlane), f = std::max(in.distance, n + 0.01f);
  float t = std::tan(std::clamp(in.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  // Squared tangent of the slice's corner direction: a corner at depth z lies
  // z * sqrt(a) off the axis.
  float a = t * t * (1 + in.aspect * in.aspect);
  // The smallest sphere through the near and far corners has its centre on
  // the axis; past the far plane the far corners alone decide it.
  float zc = 0.5f * (f + n) * (1 + a), r;
  if (zc >= f) {
    zc = f;
    r = f * std::sqrt(a);
  } else {
    r = std::sqrt((f - zc) * (f - zc) + a * f * f);
  }
  Vector3 forward = in.forward.sqrMagnitude() > 0 ? in.forward.normalized() : Vector3::forward();
  Vector3 centre = in.eye + forward * zc;

  Vector3 dir = in.lightDir.sqrMagnitude() > 0 ? in.lightDir.normalized() : Vector3::down();
  Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
  // World to light space: a rotation only, the same for every frame with this sun.
  Matrix4x4 toLight = Matrix4x4::Rotate(Quaternion::LookRotation(dir, up)).transpose();
  int res = std::max(16, in.resolution);
  float texel = 2 * r / static_cast<float>(res);
  Vector3 c = toLight.MultiplyPoint3x4(centre);
  c.x = std::round(c.x / texel) * texel;
  c.y = std::round(c.y / texel) * texel;
  out.viewProj = Matrix4x4::Ortho(c.x - r, c.x + r, c.y - r, c.y + r, c.z - r - std::max(0.0f, in.casterReach), c.z + r) *
                 toLight;
  out.centre = toLight.transpose().MultiplyPoint3x4(c);
  out.radius = r;
  out.texel = texel;
  return out;
}

}  // namespace wv
