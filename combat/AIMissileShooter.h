#pragma once
// The turret of a computer-driven car in single player: Fire turns the gun at
// the player's car ("PlayerTarget") and shoots an idle pooled "AIMissile"
// from it at `bulletVelocity`; the missile flies straight by its physics
// velocity. With no idle "AIMissile" nothing is fired.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;
class Transform;

class AIMissileShooter : public Component {
 public:
  Ref<Transform> gun;          // the car's child "Gun" when not set
  float bulletVelocity = 150;  // metres per second

  void Awake() override;
  // One shot at the player; the missile that flies, or null.
  SceneObject* Fire();
};

}  // namespace wv
