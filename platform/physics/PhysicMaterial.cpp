/*
 * Works out the friction and bounciness of a contact from the two materials, both through the same
 * Combine rule.
 */
#include "physics/PhysicMaterial.h"

#include <algorithm>

namespace wv {

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  // The enum values rank the modes, so swapping sides changes nothing. Friction 0.6 with Average
  // against 0.2 with Minimum gives 0.2.
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

float PhysicMaterial::CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
  return Combine(a.friction, b.friction, a.frictionCombine, b.frictionCombine);
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b) {
  return Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
}

}  // namespace wv
