#include "combat/MissileShoot.h"

#include "combat/Homing.h"
#include "combat/MissileExploder.h"
#include "combat/MissileTargetSweep.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "profile/ObjectPool.h"

namespace wv {

namespace {

void SetActiveWithChildren(SceneObject* obj, bool on) {
  obj->SetActive(on);
  for (Transform* child : obj->transform()->children()) SetActiveWithChildren(child->gameObject(), on);
}

}  // namespace

void MissileShoot::Awake() {
  instance = this;
  missileCheckTime = Time::time();
}

void MissileShoot::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Transform* MissileShoot::muzzle() const {
  Transform* g = gun.get();
  return g ? g : transform();
}

SceneObject* MissileShoot::RayCast() {
  Transform* g = muzzle();
  SceneObject* found = MissileTargetSweep::ForLauncher(g->position(), g->forward(), gameObject());
  target = found;
  return found;
}

SceneObject* MissileShoot::Fire() {
  ObjectPool* pool = ObjectPool::instance;
  SceneObject* missile = pool ? pool->GetObjectForType2("Missile", false) : nullptr;
  if (!missile) return nullptr;
  // Single player: whatever it chased on an earlier flight, it starts without a target.
  if (auto* homing = missile->GetComponent<Homing>()) homing->target.reset();
  if (auto* exploder = missile->GetComponent<MissileExploder>()) exploder->launcher = gameObject();
  SetActiveWithChildren(missile, true);
  ignoreOwnBody(missile);
  Transform* g = muzzle();
  missile->transform()->SetPositionAndRotation(g->position(), g->rotation());
  // It flies by its position alone: nothing of a knock on an earlier flight stays with it.
  if (auto* body = missile->GetComponent<Rigidbody>()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  return missile;
}

void MissileShoot::ignoreOwnBody(SceneObject* missile) {
  if (!collider) {
    // The car's body: the first solid collider among its children (not a trigger volume).
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
      if (!c->isTrigger && c->gameObject() != gameObject()) {
        collider = c;
        break;
      }
  }
  Collider* body = collider.get();
  if (!body) return;
  // Every solid shape of the body's object: a car body is often more than one box.
  auto shapes = body->gameObject()->GetComponents<Collider>();
  for (Collider* own : missile->GetComponentsInChildren<Collider>(true))
    for (Collider* part : shapes)
      if (!part->isTrigger) Physics::IgnoreCollision(own, part);
}

}  // namespace wv
