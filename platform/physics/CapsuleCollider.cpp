/*
 * Copies the capsule's numbers into a shape description, or gives a reason why they cannot form
 * one.
 */
#include "physics/CapsuleCollider.h"

#include "core/Text.h"

namespace wv {

bool CapsuleCollider::Describe(ShapeDesc& out, std::string& why) const {
  out.kind = ShapeDesc::Kind::Capsule;
  out.center = center;
  out.radius = radius;
  out.height = height;
  out.direction = direction;
  // The negated comparisons also reject NaN. The description is already filled in when this
  // returns false.
  if (!(radius > 0) || !std::isfinite(radius) || !(height >= 0) || !std::isfinite(height)) {
    why = "its radius " + ToText(radius) + " must be finite and above 0, and its height " + ToText(height) +
          " finite and not negative";
    return false;
  }
  if (!std::isfinite(center.x + center.y + center.z)) {
    why = "its center is not finite";
    return false;
  }
  return true;
}

}  // namespace wv
