/*
 * Passes the stored car to the spawner when a collider tagged PlayerCollider enters, then restarts
 * the curtain.
 */
#include "arena/VehicleSwitcher.h"

#include "arena/HudMenuManager.h"
#include "arena/PlayerCarSpawner.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "vehicle/CarController.h"

namespace wv {

void VehicleSwitcher::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("PlayerCollider")) return;
  if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->switchVehicle(currentCarController.get());
  if (HudMenuManager* hud = HudMenuManager::instance)
    if (SceneObject* curtain = hud->BlackCurtain.get()) {
      // Off first, so a curtain already on is activated afresh.
      curtain->SetActive(false);
      curtain->SetActive(true);
    }
  // Reached even without a spawner or HUD, so the zone is spent regardless.
  gameObject()->SetActive(false);
}

}  // namespace wv
