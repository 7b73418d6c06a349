/*
 * Describes the ball for the physics world, refusing a bad radius or center with a reason in why.
 */
#include "physics/SphereCollider.h"

#include "core/Text.h"

namespace wv {

bool SphereCollider::Describe(ShapeDesc& out, std::string& why) const {
  out.kind = ShapeDesc::Kind::Sphere;
  out.center = center;
  out.radius = radius;
  // The negated test also catches NaN.
  if (!(radius > 0) || !std::isfinite(radius)) {
    why = "its radius " + ToText(radius) + " must be finite and above 0";
    return false;
  }
  if (!std::isfinite(center.x + center.y + center.z)) {
    why = "its center is not finite";
    return false;
  }
  return true;
}

}  // namespace wv
