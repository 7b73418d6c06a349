#pragma once
#include "physics/Collider.h"

namespace wv {

// A ball; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  bool Describe(ShapeDesc& out, std::string& why) const override;
};

}  // namespace wv
