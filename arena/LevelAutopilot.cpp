#include "arena/LevelAutopilot.h"

#include <cmath>
#include <limits>

#include "adsdk/HouseAdService.h"
#include "arena/GameOverMenuManager.h"
#include "arena/HealthKit.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICSmartAICar.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "input/Input.h"
#include "profile/MConstants.h"
#include "ui/UiDriver.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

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

void LevelAutopilot::Awake() { SurviveSceneLoads(gameObject()); }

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
    playing_ = reported_ = false;
    nextPick_ = 0;
    kills_ = 0;
    health_ = -1;
    if (LevelsManager::instance && !finished_) StartCoroutine(Play());
    else if (!quitAfterResults && scene != "UIScene" && !scene.empty()) StartCoroutine(Leave());
  }
  if (playing_) watch();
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

void LevelAutopilot::watch() {
  HudMenuManager* hud = HudMenuManager::instance;
  if (!hud) return;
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
  // A new choice four times a second; the driving autopilot follows the target between.
  if (Autopilot* d = driver_.get()) {
    if (hud->decided()) {
      d->chaseTarget.reset();
    } else if (Time::realtimeSinceStartup() >= nextPick_ || !d->chaseTarget) {
      nextPick_ = Time::realtimeSinceStartup() + 0.25f;
      d->chaseTarget = pickTarget();
    }
  }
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
  if (!InLevels()) co_return;  // free driving and tricks: the driving autopilot takes it from here
  if (!VehicleRegistry::activePlayerVehicle()) {
    stop(1, "no car to drive");
    co_return;
  }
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
