/*
 * Derives six clip planes from a matrix and tests boxes against them. The planes are not
 * normalised, which suffices because Intersects only looks at a sign.
 */
#include "render/Frustum.h"

#include <cmath>

namespace wv {

Frustum::Frustum(const Matrix4x4& m) {
  auto row = [&](int r) { return Vector4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vector4 a, Vector4 b, float s) { return Vector4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s); };
  planes_[0] = add(r3, r0, 1);   // left
  planes_[1] = add(r3, r0, -1);  // right
  planes_[2] = add(r3, r1, 1);   // bottom
  planes_[3] = add(r3, r1, -1);  // top
  planes_[4] = add(r3, r2, 1);   // near
  planes_[5] = add(r3, r2, -1);  // far
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vector4& p : planes_) {
    // reach is the box's half-size along the plane normal. A box is rejected only when it lies
    // wholly outside one plane, so one near a frustum edge may pass though unseen.
    float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
    float dist = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
    if (dist + reach < 0) return false;
  }
  return true;
}

}  // namespace wv
