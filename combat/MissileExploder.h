#pragma once
// A missile's impact. Launched, its collider stays off for 0.1 s (so it
// clears the car that fired it); on its first contact it sets off a pooled
// "Explosion" where it struck and goes back to the pool. It deals no damage
// itself: the struck car's own contact handler sees the tag "Missile".
// In online matches the level session's impact sound plays too.
//
// A missile that never touches anything (it flew off over the arena, or it
// circles a target it cannot turn tightly enough to reach) ends `lifetime`
// seconds after launch the same way, bursting in the air.
#include <functional>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Vector3.h"
#include "core/Signal.h"

namespace wv {

class CapsuleCollider;
class CarController;
class MissileExploder;
class SceneObject;

// One missile's end: what it struck (null when its time ran out) and where.
struct MissileImpact {
  MissileExploder* missile = nullptr;
  SceneObject* struck = nullptr;  // the struck body's object, else the struck collider's
  Vector3 point;
};

class MissileExploder : public Component {
 public:
  float explosionForce = 4;        // impulse of ApplyForce
  int killerId = 0;                // player id of an engine-networked shooter
  Ref<CarController> controllerV3; // the shooting car, engine-networked launches only: never struck
  Ref<CapsuleCollider> collider;   // the missile's collider (its first collider when not set)
  float lifetime = 6;              // seconds from launch to the burst of a missile that hit nothing; 0: none
  Ref<SceneObject> launcher;       // the car that fired it (reports only)

  // Every missile's end, hit or timed out (reports: the autopilot's lines).
  static inline Signal<const MissileImpact&> onImpact;
  // The level session's impact sound, played on impacts in online matches;
  // the arena module sets it.
  static inline std::function<void()> playImpactSound;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;

  void EnableCollider();
  // Pushes the bodies within 10 m away from the missile.
  void ApplyForce();
  // The end of a missile that hit nothing.
  void Expire();

 private:
  void explode(SceneObject* struck, Vector3 at);
  bool done_ = false;  // this flight has ended
};

}  // namespace wv
