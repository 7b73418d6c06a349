#pragma once
#include "physics/Collider.h"

namespace wv {

// A cylinder with round ends along one local axis; `height` runs end to end
// and is at least the diameter.
class CapsuleCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z

  bool Describe(ShapeDesc& out, std::string& why) const override;
};

}  // namespace wv
