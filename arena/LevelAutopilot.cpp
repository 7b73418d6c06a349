#include "arena/LevelAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adsdk/HouseAdService.h"
#include "arena/CheckPointController.h"
#include "arena/FinishLineController.h"
#include "arena/GameOverMenuManager.h"
#include "arena/Level.h"
#include "arena/PlayerCarHooks.h"
#include "arena/HealthKit.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/MissileKit.h"
#include "arena/SAICSmartAICar.h"
#include "combat/MissileExploder.h"
#include "combat/MissileShoot.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "profile/MConstants.h"
#include "ui/UiDriver.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/WaypointRoute.h"
#include "profile/PlayerDataController.h"

namespace wv {

namespace {

const char* const kStart = "Hud/MissionInfo/Box/Start";
const char* const kRevive = "Hud/ReviveMenu/Box/Yes";
const char* const kResults = "Hud/Results/Box";
const char* const kGarage = "Hud/Results/Box/Garage";
const char* const kRateLater = "Hud/Results/RateUs/Box/Later";

bool InLevels() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::LEVEL; }

bool AdvertShowing() { return HouseAdService::Get() && HouseAdService::Get()->isShowing(); }

}  // namespace

void LevelAutopilot::Awake() {
  SurviveSceneLoads(gameObject());
  Ref<LevelAutopilot> self(this);
  impactListener_ = MissileExploder::onImpact.AddListener([self](const MissileImpact& hit) {
    LevelAutopilot* a = self.get();
    CarController* car = VehicleRegistry::activePlayerVehicle();
    if (!a || !a->playing_ || !hit.struck || !car || !hit.missile || hit.missile->launcher.get() != car->gameObject())
      return;
    a->say("missile hit " + hit.struck->name());
  });
}

void LevelAutopilot::OnDestroy() { MissileExploder::onImpact.RemoveListener(impactListener_); }

void LevelAutopilot::say(const std::string& line) const {
  if (!out) return;
  std::fprintf(out, "autopilot: %s\n", line.c_str());
  std::fflush(out);
}

void LevelAutopilot::stop(int status, const std::string& why) {
  finished_ = true;
  if (!why.empty()) say("stopped: " + why);
  if (Autopilot* d = driver_.get()) d->chaseTarget.reset();
  Application::Quit(status);
}

bool LevelAutopilot::visible(const std::string& path) const {
  Vector2 at;
  return UiDriver::CenterOf(path, at);
}

void LevelAutopilot::Update() {
  Scene* s = SceneManager::GetActiveScene();
  std::string scene = s ? s->name() : "";
  if (scene != scene_) {
    // A new arena (a retry or the next level) is a new game to play.
    scene_ = scene;
    StopAllCoroutines();
    playing_ = reported_ = course_ = false;
    nextPick_ = 0;
    missiles_ = -1;
    nextShot_ = 0;
    kills_ = 0;
    health_ = -1;
    hooks_.reset();
    jumps_ = tricks_ = checkpoints_ = laps_ = 0;
    // A room match has no start screen and no level: the room walk runs it.
    const bool roomMatch = MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER;
    if (!roomMatch && LevelsManager::instance && !finished_) StartCoroutine(Play());
    else if (!roomMatch && !quitAfterResults && scene != "UIScene" && !scene.empty()) StartCoroutine(Leave());
  }
  if (playing_) {
    watch();
  } else if (fireHeld_) {
    Input::InjectKey(KeyCode::Space, false);
    fireHeld_ = false;
  }
}

Routine LevelAutopilot::Click(std::string path) {
  Vector2 at;
  std::string error;
  if (!UiDriver::CenterOf(path, at, &error)) co_return;
  std::string reached = UiDriver::DescribeAt(at);
  if (reached.rfind(path, 0) != 0) co_return;
  say("click " + path);
  Input::InjectMouseMove(at);
  Input::InjectMouseButton(0, true);
  co_await NextFrame{};
  Input::InjectMouseButton(0, false);
  co_await NextFrame{};
  co_await NextFrame{};
}

Transform* LevelAutopilot::pickTarget() {
  CarController* car = VehicleRegistry::activePlayerVehicle();
  if (!car) return nullptr;
  Vector3 pos = car->transform()->position(), fwd = car->transform()->forward();
  HudMenuManager* hud = HudMenuManager::instance;
  // Badly hurt, with a repair pack on the field: that first.
  if (hud && hud->currentHealth < 45)
    for (HealthKit* kit : FindObjectsOfType<HealthKit>())
      if (kit->isActiveAndEnabled()) return kit->transform();
  // Out of missiles, with a pack near: that next.
  if (hud && hud->MissileCount == 0) {
    Transform* nearest = nullptr;
    float nearestDistance = 70;
    for (MissileKit* kit : FindObjectsOfType<MissileKit>()) {
      if (!kit->isActiveAndEnabled()) continue;
      float d = Vector3::Distance(kit->transform()->position(), pos);
      if (d < nearestDistance) {
        nearest = kit->transform();
        nearestDistance = d;
      }
    }
    if (nearest) return nearest;
  }
  // Else the enemy it reaches soonest: near, and ahead rather than behind.
  Transform* best = nullptr;
  float bestCost = std::numeric_limits<float>::infinity();
  for (SAICSmartAICar* enemy : SAICSmartAICar::All()) {
    if (enemy->isDead || !enemy->isActiveAndEnabled()) continue;
    Vector3 to = enemy->transform()->position() - pos;
    to.y = 0;
    float cost = to.magnitude() + Vector3::Angle(Vector3(fwd.x, 0, fwd.z), to) * 0.15f;
    if (cost < bestCost) {
      bestCost = cost;
      best = enemy->transform();
    }
  }
  return best;
}

void LevelAutopilot::watchStunts() {
  CarController* car = VehicleRegistry::activePlayerVehicle();
  PlayerCarHooks* hooks = car ? car->GetComponent<PlayerCarHooks>() : nullptr;
  if (hooks && hooks_.get() != hooks) {
    // Another car (a vehicle switch): its jumps count from here.
    hooks_ = hooks;
    jumps_ = hooks->timedJumps;
  }
  if (hooks && hooks->timedJumps != jumps_) {
    jumps_ = hooks->timedJumps;
    bestAir_ = std::max(bestAir_, hooks->lastAirTime);
    // The best as the profile keeps it (a whole air-time score, 20 a second), else this run's.
    float best = bestAir_;
    if (PlayerDataController* store = PlayerDataController::Instance) best = store->playerData.BestAirTime / 20;
    char line[96];
    std::snprintf(line, sizeof line, "air time %.2f s best %.2f s", hooks->lastAirTime, best);
    say(line);
  }
  HudMenuManager* hud = HudMenuManager::instance;
  if (hud && hud->tricksShown != tricks_) {
    tricks_ = hud->tricksShown;
    std::string name = hud->lastTrick;
    const std::string suffix = " Trick";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      name.resize(name.size() - suffix.size());
    say("trick " + name);
  }
}

bool LevelAutopilot::startCourse() {
  if (!CheckPointController::instance && !FinishLineController::instance) return false;
  Level* level = LevelsManager::instance ? LevelsManager::instance->CurrentLevel() : nullptr;
  WaypointRoute* route = level ? level->gameObject()->GetComponentInChildren<WaypointRoute>(true) : nullptr;
  if (Autopilot* d = driver_.get()) {
    d->chaseTarget.reset();
    if (route) d->SetRoute(route);
    // A race's route weaves through a chicane: its waypoints count only close by.
    if (routeRadius_ < 0) routeRadius_ = d->waypointRadius;
    d->waypointRadius = FinishLineController::instance ? 4.5f : routeRadius_;
  }
  return true;
}

void LevelAutopilot::watchCourse() {
  if (CheckPointController* course = CheckPointController::instance; course && course->checkPointsPassed != checkpoints_) {
    checkpoints_ = course->checkPointsPassed;
    say(Str("checkpoint ", checkpoints_, "/", course->totalCheckPoints));
  }
  LevelsManager* levels = LevelsManager::instance;
  if (FinishLineController::instance && levels) {
    // The first crossing starts the race; each one after it completes a lap.
    int done = std::max(0, levels->PlayerLaps - 1);
    if (done != laps_) {
      laps_ = done;
      say(Str("lap ", laps_, "/", levels->currentLevelsNumbersOfLaps));
    }
  }
}

void LevelAutopilot::watch() {
  watchStunts();
  HudMenuManager* hud = HudMenuManager::instance;
  if (!hud || !InLevels()) return;
  if (course_) watchCourse();
  if (!reported_) {
    reported_ = true;
    say(Str("level ", MConstants::CurrentLevelNumber, " start: enemies ", HudMenuManager::TotalEnemiesToKill));
  }
  if (hud->TotalEnemiesKilled != kills_) {
    kills_ = hud->TotalEnemiesKilled;
    say(Str("kill ", kills_, "/", HudMenuManager::TotalEnemiesToKill));
  }
  if (hud->currentHealth != health_) {
    if (health_ >= 0) say("health " + ToText(hud->currentHealth));
    health_ = hud->currentHealth;
  }
  if (missiles_ >= 0)
    for (int k = hud->MissileCount; k < missiles_; ++k) say("missile fired");
  missiles_ = hud->MissileCount;
  aim();
  // A new choice four times a second; the driving autopilot follows the target between.
  // On a course it drives the route instead.
  if (Autopilot* d = driver_.get(); d && !course_) {
    if (hud->decided()) {
      d->chaseTarget.reset();
    } else if (Time::realtimeSinceStartup() >= nextPick_ || !d->chaseTarget) {
      nextPick_ = Time::realtimeSinceStartup() + 0.25f;
      d->chaseTarget = pickTarget();
    }
  }
}

bool LevelAutopilot::clearShot() const {
  MissileShoot* launcher = MissileShoot::instance;
  SceneObject* found = launcher ? launcher->RayCast() : nullptr;
  auto* enemy = found ? found->GetComponentInParent<SAICSmartAICar>() : nullptr;
  if (!enemy || enemy->isDead) return false;
  Transform* muzzle = launcher->gun ? launcher->gun.get() : launcher->transform();
  Vector3 from = muzzle->position(), to = enemy->transform()->position() + Vector3(0, 0.5f, 0);
  Vector3 line = to - from;
  float distance = line.magnitude();
  if (distance < 15 || distance > 90) return false;
  // A missile turns through a circle of about 100 m (90 m/s at 50 degrees a
  // second): a car off the nose is reached only from far enough away.
  float reachable = std::asin(std::min(1.0f, distance / 260)) * Mathf::Rad2Deg;
  if (Vector3::Angle(muzzle->forward(), line) > reachable) return false;
  // Nothing but the enemy in the way: a wall or the bowl's rim would take the missile.
  RaycastHit hit;
  if (!Physics::Raycast(from, line / distance, hit, distance, LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore))
    return true;
  return hit.collider && hit.collider->gameObject()->GetComponentInParent<SAICSmartAICar>() == enemy;
}

void LevelAutopilot::aim() {
  if (fireHeld_) {
    Input::InjectKey(KeyCode::Space, false);
    fireHeld_ = false;
    return;
  }
  HudMenuManager* hud = HudMenuManager::instance;
  if (!hud || hud->decided() || hud->MissileCount <= 0 || !MConstants::isTimeStart || Time::time() < nextShot_) return;
  // A race is driven to its finish line: wrecking the field would end it before its laps.
  if (FinishLineController::instance) return;
  // A look along the muzzle ten times a second is enough for a driver.
  if (!clearShot()) {
    nextShot_ = Time::time() + 0.1f;
    return;
  }
  nextShot_ = Time::time() + 1.5f;
  Input::InjectKey(KeyCode::Space, true);
  fireHeld_ = true;
}

Routine LevelAutopilot::Leave() {
  // A scene without a level to play: back to the menus by the back key.
  co_await WaitForRealSeconds{1.0f};
  say("back");
  Input::InjectBack();
}

Routine LevelAutopilot::Play() {
  driver_ = FindObjectOfType<Autopilot>();
  // The start screen: tapped once it is up (at 0.0001 time scale, so this waits in real time).
  float until = Time::realtimeSinceStartup() + 20;
  co_await WaitUntil{[&] { return visible(kStart) || Time::realtimeSinceStartup() > until; }};
  if (!visible(kStart)) {
    stop(1, "no start screen in the arena");
    co_return;
  }
  co_await WaitForRealSeconds{0.5f};
  co_await Click(kStart);
  co_await NextFrame{};
  if (!MConstants::isTimeStart) {
    stop(1, "the start button did not start the level");
    co_return;
  }
  if (!InLevels()) {
    // Free driving and tricks: the driving autopilot takes it from here; jumps and tricks are reported.
    playing_ = true;
    co_return;
  }
  if (!VehicleRegistry::activePlayerVehicle()) {
    stop(1, "no car to drive");
    co_return;
  }
  course_ = startCourse();
  playing_ = true;
  const float started = Time::time();
  // Until the results: revives taken when offered.
  for (;;) {
    co_await WaitForRealSeconds{0.25f};
    if (visible(kRevive) && !AdvertShowing()) {
      co_await WaitForRealSeconds{0.5f};
      co_await Click(kRevive);
    }
    if (visible(kResults) && !AdvertShowing()) break;
    if (Time::time() - started > maxLevelSeconds) {
      stop(1, Str("no result after ", static_cast<int>(maxLevelSeconds), " s"));
      co_return;
    }
  }
  playing_ = false;
  watch();
  if (Autopilot* d = driver_.get()) d->chaseTarget.reset();
  GameOverMenuManager* results = FindObjectOfType<GameOverMenuManager>();
  if (results) {
    result_ = Str("result ", MConstants::isPlayerWin ? "WON" : "LOST", " stars ", results->stars, " gold +", results->gold,
                  " cash +", results->cash, " xp +", results->experience);
    say(result_);
  }
  if (quitAfterResults) {
    stop(0, "");
    co_return;
  }
  // Back to the menus once the results' advert has played and any rating prompt is answered.
  for (int tries = 0; tries < 40 && SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->name() == scene_;
       ++tries) {
    co_await WaitForRealSeconds{0.5f};
    if (AdvertShowing()) continue;
    if (visible(kRateLater)) co_await Click(kRateLater);
    else co_await Click(kGarage);
  }
}

}  // namespace wv
