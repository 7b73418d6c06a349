/*
 * A single timestamp, nextDrop_, drives the drops: negative means unscheduled, and once the
 * level's time runs each due moment either asks LevelsManager for a pack or lets that turn pass.
 */
#include "arena/MissileKitSpawner.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/MissileKit.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "profile/MConstants.h"

namespace wv {

void MissileKitSpawner::OnEnable() { nextDrop_ = -1; }

bool MissileKitSpawner::PackOnField() {
  for (MissileKit* kit : FindObjectsOfType<MissileKit>())
    if (kit->isActiveAndEnabled()) return true;
  return false;
}

void MissileKitSpawner::Update() {
  if (MConstants::CurrentGameMode != MConstants::GAME_MODES::LEVEL || !MConstants::isTimeStart) return;
  const float now = Time::time();
  if (nextDrop_ < 0) {
    nextDrop_ = now + firstDrop;
    return;
  }
  if (now < nextDrop_) return;
  // Set before the checks below, so a blocked turn is lost, not retried: with the defaults and a
  // start at 10 s the turns are about 16, 46 and 76.
  nextDrop_ = now + interval;
  HudMenuManager* hud = HudMenuManager::instance;
  if (MConstants::isGameOver || (hud && hud->decided()) || PackOnField()) return;
  if (LevelsManager* levels = LevelsManager::instance) levels->SpawnMissileKit();
}

}  // namespace wv
