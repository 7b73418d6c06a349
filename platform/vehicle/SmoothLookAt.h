#pragma once
// Turns its object (a camera) towards `target`: at once, or easing in with
// `damping` when `smooth` is set. Ramp cameras aim at a car with it.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Transform;

class SmoothLookAt : public Component {
 public:
  Ref<Transform> target;
  float damping = 6;
  bool smooth = true;

  void SetTarget(Transform* t) { target = t; }
  void LateUpdate() override;
};

}  // namespace wv
