#pragma once
// The missile launcher on a player's car: Fire launches a pooled "Missile"
// from the muzzle (`gun`) along the muzzle's nose. In single player the
// missile starts without a target and finds its own in flight; the car's own
// body is never struck by its missiles. The HUD's fire button and key call
// Fire through `instance`, the launcher created last. RayCast is the
// launcher's own target sweep (what a shot now would be aimed at).
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Collider;
class SceneObject;
class Transform;

class MissileShoot : public Component {
 public:
  static inline MissileShoot* instance = nullptr;

  Ref<Transform> gun;          // the muzzle: launch position and direction (the car itself when not set)
  Ref<Collider> collider;      // the car's body collider, found on the first launch
  float missileCheckTime = 0;  // time of creation
  Ref<SceneObject> target;     // the result of the last sweep

  void Awake() override;
  void OnDestroy() override;

  // Launches one missile; the missile that flies, or null when the pool has none to give.
  SceneObject* Fire();
  // The sweep from the muzzle; the result is also kept in `target`.
  SceneObject* RayCast();

 private:
  Transform* muzzle() const;
  void ignoreOwnBody(SceneObject* missile);
};

}  // namespace wv
