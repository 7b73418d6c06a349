#pragma once
#include "physics/Collider.h"

namespace wv {

// An axis-aligned box in its object's space.
class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};

  bool Describe(ShapeDesc& out, std::string& why) const override;
};

}  // namespace wv
