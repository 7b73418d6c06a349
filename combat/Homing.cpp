/*
 * Flies a missile frame by frame: Fly drops a lost target, turns and steps, then sweeps if no
 * target is left. A target found by that sweep steers from the next step on. Enabling clears the
 * tracking flag, so a reused missile waits again before searching.
 */
#include "combat/Homing.h"

#include "combat/MissileTargetSweep.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "math/Quaternion.h"
#include "math/Random.h"

namespace wv {

void Homing::Start() {
  rocketTurnSpeed = 50;
  rocketSpeed = 45;
  randomOffset = 0;
}

void Homing::OnEnable() {
  isTrackingEnabled = false;
  Invoke("EnbaleTracking", 0.05f);
}

void Homing::EnbaleTracking() { isTrackingEnabled = true; }

void Homing::Update() { Fly(Time::deltaTime()); }

void Homing::Fly(float dt) {
  Transform* t = transform();
  SceneObject* aim = target.get();
  // A target that was destroyed reads as null; one switched off counts as gone too.
  if (aim && !aim->activeInHierarchy()) {
    target.reset();
    aim = nullptr;
  }
  if (aim) {
    Vector3 to = aim->transform()->position() - t->position();
    if (randomOffset != 0) to += Random::insideUnitSphere() * randomOffset;
    if (to.sqrMagnitude() > 1e-12f) {
      Quaternion look = Quaternion::LookRotation(to.normalized());
      // With dt at 0.02 s the turn is at most 50 * 0.02 = 1 degree.
      t->SetRotation(Quaternion::RotateTowards(t->rotation(), look, rocketTurnSpeed * dt));
    }
    // Forward is read after the turn, so the step follows the new heading.
    t->SetPosition(t->position() + t->forward() * (rocketSpeed * dt * lag * 2));
  } else {
    t->SetPosition(t->position() + t->forward() * (dt * drivespeed * lag));
  }
  if (!target && isTrackingEnabled) RayCast();
}

void Homing::RayCast() {
  Transform* t = transform();
  target = MissileTargetSweep::ForMissile(t->position(), t->forward());
}

}  // namespace wv
