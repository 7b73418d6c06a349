/*
 * Prepares the arena for the current game mode, then decides where cars and packs enter it. Awake
 * switches on the live area and copies its spawn points into SpwanPoints, which the later choices
 * draw from. Entry points are judged by distance and angle from the player. Queued cars enter in
 * two steps, SpanEnemy and then a delayed ActiveEnemy, which share enemy and bestTarget.
 */
#include "arena/LevelsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/EnemySelfCreater.h"
#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "audio/AudioClip.h"
#include "audio/SoundSource.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "math/Random.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"
#include "profile/PlayerDataController.h"

namespace wv {

void LevelsManager::Awake() {
  // A static counter outlives the scene, so each new arena has to start it from 0 again.
  EnemySelfCreater::index = 0;
  reserveEnemiesList.clear();
  instance = this;
  using M = MConstants::GAME_MODES;
  switch (MConstants::CurrentGameMode) {
    case M::MULTI_PLAYER:
      if (SceneObject* o = demolationArea.get()) o->SetActive(true);
      if (SceneObject* o = stuntArea.get()) o->SetActive(false);
      if (Level* l = multiPlayer.get()) {
        SpwanPoints = l->SpwanPoints;
        l->gameObject()->SetActive(true);
      }
      break;
    case M::LEVEL:
      if (Level* l = CurrentLevel()) {
        l->gameObject()->SetActive(true);
        SpwanPoints = l->SpwanPoints;
        if (l->resetPoint) LastResetPoint = l->resetPoint;
        // A race level may say how many laps it runs.
        if (l->noLaps > 0) currentLevelsNumbersOfLaps = l->noLaps;
      }
      break;
    case M::FREE:
    case M::TRICKS:
      break;  // the scene's defaults stay
  }
  bestTarget = transform();
}

void LevelsManager::OnDestroy() {
  // Another manager may already have taken the slot; its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

Level* LevelsManager::CurrentLevel() const {
  // Must come before the clamp, whose upper bound would otherwise fall below its lower one.
  if (Levels.empty()) return nullptr;
  // A number past the last level (a skip of the last one in an older save) plays the last level.
  int n = std::clamp(MConstants::CurrentLevelNumber, 1, static_cast<int>(Levels.size()));
  return Levels[static_cast<size_t>(n - 1)].get();
}

namespace {

// Distance and unsigned angle of a spawn point seen from the player.
struct Seen {
  float distance = 0, sqrDistance = 0, angle = 0;
};

// The angle is in degrees from 0 (dead ahead) to 180 (behind), the same for left and right.
Seen Look(const Transform* player, const Transform* point) {
  Vector3 d = point->position() - player->position();
  Seen s;
  s.sqrDistance = d.sqrMagnitude();
  s.distance = std::sqrt(s.sqrDistance);
  s.angle = Vector3::Angle(d, player->forward());
  return s;
}

}  // namespace

// Returns the nearest point over 10 units away and over 40 degrees off the player's nose. With
// points behind the player at 8, 25 and 30 units, the first is too close and the one at 25 wins.
Transform* LevelsManager::GetPointNotInFront(const std::vector<Ref<Transform>>& enemies) const {
  const Transform* p = player.get();
  if (!p) return nullptr;
  Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<Transform>& ref : enemies) {
    Transform* q = ref.get();
    if (!q) continue;
    Seen s = Look(p, q);
    if (s.distance > 10 && s.angle > 40 && s.distance < bestDistance) {
      best = q;
      bestDistance = s.distance;
    }
  }
  return best;
}

// Distances stay squared here, so the limit of 80 means about 8.9 units: a point 9 units ahead
// (81) qualifies, one at 8 (64) does not.
Transform* LevelsManager::GetEnemyInFront(const std::vector<Ref<Transform>>& enemies) const {
  const Transform* p = player.get();
  if (!p) return nullptr;
  Transform* best = nullptr;
  float bestSqr = std::numeric_limits<float>::infinity();
  for (const Ref<Transform>& ref : enemies) {
    Transform* q = ref.get();
    if (!q) continue;
    Seen s = Look(p, q);
    if (s.sqrDistance > 80 && s.angle < 40 && s.sqrDistance < bestSqr) {
      best = q;
      bestSqr = s.sqrDistance;
    }
  }
  return best;
}

// Picks a random entry without any distance test; the result is null if that entry's object is
// gone.
Transform* LevelsManager::GetClosestEnemy(const std::vector<Ref<Transform>>& enemies) const {
  if (enemies.empty()) return nullptr;
  return enemies[static_cast<size_t>(Random::Range(0, static_cast<int>(enemies.size())))].get();
}

// The random fallback also serves when there is no player to measure from.
Transform* LevelsManager::pointForEntry() const {
  if (Transform* t = GetPointNotInFront(SpwanPoints)) return t;
  return GetClosestEnemy(SpwanPoints);
}

void LevelsManager::SpanEnemy() {
  bestTarget = pointForEntry();
  if (!bestTarget) return;
  // Cars destroyed since they were queued are dropped.
  std::erase_if(reserveEnemiesList, [](const Ref<SceneObject>& r) { return !r; });
  if (reserveEnemiesList.empty()) return;
  Invoke("ActiveEnemy", 0.5f);
  // The car stays in the reserve until ActiveEnemy runs half a second later.
  enemy = reserveEnemiesList.front();
}

void LevelsManager::ActiveEnemy() {
  // The car may have been destroyed during the delay.
  SceneObject* e = enemy.get();
  if (!e) return;
  std::erase_if(reserveEnemiesList, [e](const Ref<SceneObject>& r) { return r.get() == e; });
  // Moved while still inactive, so that it first appears at its entry point.
  if (Transform* t = bestTarget.get()) e->transform()->SetPositionAndRotation(t->position(), t->rotation());
  e->SetActive(true);
}

// Places the given car at once, bypassing the reserve and leaving its active state alone.
void LevelsManager::SpanEnemy(SceneObject* enemyNew) {
  if (!enemyNew) return;
  Transform* t = pointForEntry();
  bestTarget = t;
  if (t) enemyNew->transform()->SetPositionAndRotation(t->position(), t->rotation());
}

void LevelsManager::SpanHealthKit() {
  if (isHealthKitShown) return;
  Transform* point = GetEnemyInFront(SpwanPoints);
  // With no point ahead the flag stays unset, so a later call can try again.
  if (!point) return;
  ObjectPool* pool = ObjectPool::instance;
  SceneObject* pack = pool ? pool->GetObjectForType("HealthPack", true) : nullptr;
  // The session's one pack is used up only when one is really placed.
  if (!pack) return;
  isHealthKitShown = true;
  pack->transform()->SetPosition(point->position());
}

void LevelsManager::SpawnMissileKit() {
  Transform* point = GetClosestEnemy(SpwanPoints);
  if (!point) return;
  if (PlayerDataController* store = PlayerDataController::Instance;
      store && !store->playerData.isMissileTutorialDone) {
    if (HudMenuManager* hud = HudMenuManager::instance) hud->showMessage(MissileMsg);
    store->playerData.isMissileTutorialDone = true;
  }
  ObjectPool* pool = ObjectPool::instance;
  if (SceneObject* pack = pool ? pool->GetObjectForType("MissilePack", true) : nullptr)
    pack->transform()->SetPosition(point->position());
}

std::string LevelsManager::getRandomeName() {
  if (playersNamesList.empty()) return "";
  size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(playersNamesList.size())));
  std::string name = playersNamesList[i];
  // Taking the name out keeps a list entry from being handed out twice; once the list is used up,
  // callers get an empty string.
  playersNamesList.erase(playersNamesList.begin() + static_cast<std::ptrdiff_t>(i));
  return name;
}

void LevelsManager::SetStartTime() { startTime = Time::time(); }
void LevelsManager::SetEndTime() { endTime = Time::time(); }

void LevelsManager::play(const AssetRef<AudioClip>& clip) {
  if (SoundSource* s = effectAudioSource.get(); s && clip) s->PlayOneShot(clip);
}

void LevelsManager::PlayZombieHitSound() {
  float now = Time::time();
  // A dropped call leaves hitTime alone, so constant hits still sound: after one at 10.0 s, a hit
  // at 10.3 is silent and one at 10.5 plays.
  if (now - hitTime < 0.5f) return;
  hitTime = now;
  play(zombieHitSound);
}

void LevelsManager::PlayPlayerHitSound() {
  float now = Time::time();
  // Has its own timer, so the other hit sound never silences this one.
  if (now - playerhitTime < 0.8f) return;
  playerhitTime = now;
  play(playerHitSound);
}

void LevelsManager::PlayMissileImpactSound() { play(missileImapct); }
void LevelsManager::PlayHealthSound() { play(healthAudioClip); }

}  // namespace wv
