/*
 * Turns the gun, takes a missile from the shared pool and launches it along the gun's forward
 * axis; without a player the gun keeps its heading, and without a pool or a free missile the shot
 * ends after aiming.
 */
#include "combat/AIMissileShooter.h"

#include "combat/MissileExploder.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Rigidbody.h"
#include "profile/ObjectPool.h"

namespace wv {

void AIMissileShooter::Awake() {
  if (!gun) gun = transform()->Find("Gun");
}

SceneObject* AIMissileShooter::Fire() {
  Transform* g = gun.get();
  if (!g) g = transform();
  if (SceneObject* player = SceneObject::FindWithTag("PlayerTarget")) g->LookAt(player->transform());
  ObjectPool* pool = ObjectPool::instance;
  SceneObject* missile = pool ? pool->GetObjectForType("AIMissile", true) : nullptr;
  if (!missile) return nullptr;
  if (auto* exploder = missile->GetComponent<MissileExploder>()) exploder->launcher = gameObject();
  missile->transform()->SetPositionAndRotation(g->position(), g->rotation());
  if (auto* body = missile->GetComponent<Rigidbody>()) {
    body->SetVelocity(g->forward() * bulletVelocity);
    // A pooled body can keep the spin of its last flight, so it is cleared.
    body->SetAngularVelocity(Vector3::zero());
  }
  return missile;
}

}  // namespace wv
