#pragma once
// Surface properties of a collider: how it slides and how it bounces. When two
// colliders touch, each property is combined by the stronger of the two
// combine modes (Average < Minimum < Multiply < Maximum).

namespace wv {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
  float friction = 0.6f;    // 0 slides freely; 1 and above grips
  float bounciness = 0.0f;  // 0 no bounce, 1 keeps the full speed
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // The friction and bounciness of a contact between a and b.
  static float CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b);
  static float CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b);
  static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
};

}  // namespace wv
