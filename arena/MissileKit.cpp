#include "arena/MissileKit.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICSmartAICar.h"
#include "combat/AIMissileShooter.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "profile/ObjectPool.h"

namespace wv {

void MissileKit::Update() {
  if (spinSpeed != 0) transform()->Rotate(Vector3(0, spinSpeed * Time::deltaTime(), 0), Space::World);
}

void MissileKit::OnTriggerEnter(Collider* other) {
  // Taken already in this step (a car's body can enter with several shapes at once).
  if (!other || !isActiveAndEnabled()) return;
  if (other->CompareTag("Player") || other->CompareTag("PlayerCollider")) {
    if (HudMenuManager* hud = HudMenuManager::instance) {
      hud->MissileCount += kMissiles;
      hud->RefreshMissileStats();
      hud->bombCollected();
    }
    poolBack();
    if (LevelsManager* levels = LevelsManager::instance) levels->PlayHealthSound();
    return;
  }
  if (auto* shooter = other->gameObject()->GetComponentInParent<AIMissileShooter>()) {
    // A wreck fires nothing: it passes through like a car without a turret.
    if (auto* car = shooter->GetComponent<SAICSmartAICar>(); car && car->isDead) return;
    poolBack();
    if (LevelsManager* levels = LevelsManager::instance) levels->PlayHealthSound();
    shooter->Fire();
  }
}

void MissileKit::poolBack() {
  SceneObject* pack = objectToPoolBack ? objectToPoolBack.get() : gameObject();
  if (ObjectPool* pool = ObjectPool::instance) pool->PoolObject(pack);
  // A pack of no kind the pool keeps is switched off all the same.
  if (pack->activeSelf()) pack->SetActive(false);
}

}  // namespace wv
