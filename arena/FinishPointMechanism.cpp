#include "arena/FinishPointMechanism.h"

#include "arena/FinishLineController.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICSmartAICar.h"
#include "arena/SAICWaypointsContainer.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "profile/MConstants.h"

namespace wv {

void FinishPointMechanism::OnTriggerEnter(Collider* other) {
  if (!other) return;
  FinishLineController* line = FinishLineController::instance;
  LevelsManager* levels = LevelsManager::instance;
  if (other->CompareTag("PlayerCollider")) {
    if (isfinishLineCorectChecker) {
      if (line) line->isValidFinishLineCrossing = true;
      if (SceneObject* h = hurdle.get()) h->SetActive(false);
    } else if (line && line->isValidFinishLineCrossing) {
      line->isValidFinishLineCrossing = false;
      playerCrossed();
    }
    return;
  }
  if (isfinishLineCorectChecker || !other->CompareTag("AICarCollider") || !levels) return;
  SAICSmartAICar* car = other->GetComponentInParent<SAICSmartAICar>();
  if (!car || car->isRaceFinished || car->isDead) return;
  // A crossing counts once the car has driven half its circuit since the last
  // one: each of its body's colliders enters the line, and a car backing out
  // of trouble may cross it twice.
  if (SAICWaypointsContainer* circuit = car->waypointsContainer.get()) {
    int half = static_cast<int>(circuit->waypoints.size()) / 2;
    if (car->totalWaypointPassed - car->lapWaypointMark < half) return;
  }
  car->lapWaypointMark = car->totalWaypointPassed;
  car->currentLap += 1;
  if (car->currentLap > levels->currentLevelsNumbersOfLaps) {
    levels->totalVehicleReachedBeforePlayer += 1;
    car->FinishRace();
  }
}

void FinishPointMechanism::playerCrossed() {
  LevelsManager* levels = LevelsManager::instance;
  if (!levels || levels->PlayerPosition > 0) return;  // the race is over for the player already
  levels->PlayerLaps += 1;
  if (levels->PlayerLaps <= levels->currentLevelsNumbersOfLaps) return;
  HudMenuManager* hud = HudMenuManager::instance;
  // A level already lost (the car wrecked, the time out) stays lost.
  if (hud && hud->decided()) return;
  levels->PlayerPosition = levels->totalVehicleReachedBeforePlayer + 1;
  levels->SetEndTime();
  // The race is won by finishing first; the result decides, not whatever the
  // win flag held before.
  const bool won = levels->PlayerPosition == 1;
  MConstants::isPlayerWin = won;
  if (!hud) return;
  // A race lost at the line is over: there is nothing a revive could win back.
  if (won) hud->GameOver();
  else hud->GameOverByNoRevive();
}

}  // namespace wv
