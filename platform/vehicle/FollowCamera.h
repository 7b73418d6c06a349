#pragma once
// A camera (or any object) that follows `target` from behind and above,
// swinging round after it and rising and falling with it smoothly. Scenes
// place it for finish and story shots; the game points it at a car.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Transform;

class FollowCamera : public Component {
 public:
  Ref<Transform> target;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;

  void SetTarget(Transform* t) { target = t; }
  void LateUpdate() override;
};

}  // namespace wv
