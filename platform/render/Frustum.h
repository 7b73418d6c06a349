#pragma once
// The six planes of a view-projection matrix (OpenGL clip space), for
// culling world boxes on the CPU.
#include "math/Matrix4x4.h"
#include "render/Mesh.h"

namespace wv {

class Frustum {
 public:
  explicit Frustum(const Matrix4x4& viewProjection);
  // True when the box is at least partly inside.
  bool Intersects(const Bounds& b) const;

 private:
  Vector4 planes_[6];  // (normal, d): inside where dot(n, p) + d >= 0
};

}  // namespace wv
