/*
 * Turns the box's full size and center into a shape description, or gives a reason why the numbers
 * cannot form one.
 */
#include "physics/BoxCollider.h"

namespace wv {

bool BoxCollider::Describe(ShapeDesc& out, std::string& why) const {
  out.kind = ShapeDesc::Kind::Box;
  out.center = center;
  out.halfExtents = size * 0.5f;
  // Written as !(x > 0) so that NaN fails too; an infinite axis shows in the sum.
  if (!(size.x > 0) || !(size.y > 0) || !(size.z > 0) || !std::isfinite(size.x + size.y + size.z)) {
    why = "its size (" + std::to_string(size.x) + ", " + std::to_string(size.y) + ", " + std::to_string(size.z) +
          ") must be finite and above 0 on every axis";
    return false;
  }
  if (!std::isfinite(center.x + center.y + center.z)) {
    why = "its center is not finite";
    return false;
  }
  return true;
}

}  // namespace wv
