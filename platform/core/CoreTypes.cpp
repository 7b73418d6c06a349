/*
 * Registers the transform, curve and animator types with the type registry; a repeated call does
 * nothing once Transform is found both by C++ type and by name.
 */
#include "core/Animator.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "math/AnimationCurve.h"

namespace wv {

void RegisterCoreTypes() {
  auto& r = TypeRegistry::Get();
  if (r.Find(typeid(Transform)) && r.Find("Transform")) return;
  r.ComponentType<Transform>("Transform");
  r.StructType<Keyframe>("Keyframe")
      .field("time", &Keyframe::time)
      .field("value", &Keyframe::value)
      .field("inTangent", &Keyframe::inTangent)
      .field("outTangent", &Keyframe::outTangent);
  r.StructType<AnimationCurve>("AnimationCurve").field("keys", &AnimationCurve::keys);
  RegisterAnimatorTypes();
}

}  // namespace wv
