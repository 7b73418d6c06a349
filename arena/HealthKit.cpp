/*
 * Spins the pack and, when the player's car enters, changes the health held by HudMenuManager
 * before giving the object back.
 */
#include "arena/HealthKit.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "profile/ObjectPool.h"

namespace wv {

void HealthKit::Update() {
  if (spinSpeed != 0) transform()->Rotate(Vector3(0, spinSpeed * Time::deltaTime(), 0), Space::World);
}

void HealthKit::OnTriggerEnter(Collider* other) {
  if (!other || !(other->CompareTag("Player") || other->CompareTag("PlayerCollider"))) return;
  if (HudMenuManager* hud = HudMenuManager::instance) {
    hud->currentHealth += healthToIncrease;
    // The bar and the car's damage look are derived from currentHealth, so they need this call
    // after the change.
    hud->refreshHealth();
  }
  // With no separate object set, the one carrying this component is returned.
  SceneObject* pack = objectToPoolBack ? objectToPoolBack.get() : gameObject();
  if (ObjectPool* pool = ObjectPool::instance) pool->PoolObject(pack);
  else pack->SetActive(false);
  if (LevelsManager* levels = LevelsManager::instance) levels->PlayHealthSound();
}

}  // namespace wv
