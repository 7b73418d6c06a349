/*
 * Publishes the course's finish line through a static instance, on which the finish volumes set
 * and clear the crossing flag.
 */
#include "arena/FinishLineController.h"

#include "arena/HudMenuManager.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"

namespace wv {

void FinishLineController::Awake() { instance = this; }

void FinishLineController::OnDestroy() {
  // Clears only its own entry, so a line destroyed after another's Awake leaves the newer one
  // registered.
  if (instance == this) instance = nullptr;
}

void FinishLineController::OnTriggerStay(Collider* other) {
  if (!other || !other->CompareTag("PlayerCollider")) return;
  if (Time::time() > enterTime + 3 && isValidFinishLineCrossing)
    if (SceneObject* c = cylinder.get()) c->SetActive(false);
}

void FinishLineController::gameOver() {
  if (HudMenuManager* hud = HudMenuManager::instance) hud->GameOver();
}

}  // namespace wv
