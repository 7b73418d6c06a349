/*
 * Builds a level session for tests in a headless world, generating the arena scene as JSON text
 * instead of loading a finished one. The constructor installs the services and puts the shared
 * static state at known values, and the destructor puts it back. Boot turns its options into scene
 * text, writes it to the content folder, loads it and steps the first frame. The lookups for the
 * car, the screens, the profile and the reserve cars read what Boot created, so they need a Boot
 * first.
 */
#include "SessionFixture.h"

#include <filesystem>
#include <fstream>

#include "app/wreckvale/Modules.h"
#include "ads/AdsManager.h"
#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdService.h"
#include "analytics/AnalyticsService.h"
#include "audio/SoundMixer.h"
#include "core/Value.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Time.h"
#include "input/Input.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "physics/PhysicsService.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "render/Renderer.h"
#include "ui/Ui.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {

namespace {

// These are static fields that outlive a test's world, so both the constructor and the destructor
// reset them. Without that, a win, a revive flag or a slowed clock from one test would carry over
// into the next.
void ResetSession() {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 14;
  MConstants::isGameOver = MConstants::isPlayerWin = MConstants::isTimeOver = MConstants::isTimeStart = false;
  MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = false;
  AdsManager::isRevive = AdsManager::isUnLockLevel = false;
  AdsManager::count = 2;
  HudMenuManager::TotalEnemiesToKill = 0;
  HudMenuManager::PlayerSpeed = 0;
  Time::SetTimeScale(1);
  SoundMixer::SetVolume(1);
}

const char* Json(bool b) { return b ? "true" : "false"; }
// Gives the JSON array form that the scene's position fields take.
std::string Vec(Vector3 v) { return Str("[", v.x, ", ", v.y, ", ", v.z, "]"); }

}  // namespace

// Runs in the initialiser of the world member, before the constructor body and before options and
// extraObjects are built, so it cannot depend on either.
EngineOptions SessionTest::Content() {
  EngineOptions o;
  // UIScene has no objects: tests that leave the arena only need a scene of that name to become
  // active.
  o.contentDir = ContentWithScenes("session-content", [](const std::string&) { return false; },
                                   {{"UIScene", R"({"name": "UIScene", "objects": []})"}});
  return o;
}

SessionTest::SessionTest() {
  app::RegisterModules();
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  RenderOptions ro;
  ro.headless = true;
  InstallRenderer(world.engine(), ro);
  InstallUi(world.engine());
  InstallAdSdk(world.engine());
  RegisterAnalyticsService(world.engine());
  VehicleSettings::Reset();
  Input::Reset();
  // A fixed seed makes random picks repeat from one run to the next.
  Random::InitState(5);
  ResetSession();
}

// The body runs before the world member is destroyed, so the engine still exists during these
// resets. Clearing the settings also drops the advert timings that Boot may have stored.
SessionTest::~SessionTest() {
  ResetSession();
  VehicleSettings::Reset();
  Input::Reset();
  Settings::Clear();
}

// A failed ASSERT in here returns from Boot only; the calling test goes on unless it checks for a
// fatal failure itself.
void SessionTest::Boot(SessionOptions o) {
  options = o;
  MConstants::CurrentLevelNumber = o.level;
  std::string points, refs, levels, levelRefs;
  // All levels share the one list of point objects, named from P0 up. The refs built beside it are
  // for the LevelsManager and lead to Level1's copies, such as Levels/Level1/SpawnPoints/P0.
  for (size_t i = 0; i < o.spawnPoints.size(); ++i) {
    points += Str(i ? "," : "", R"({"name": "P)", i, R"(", "position": )", Vec(o.spawnPoints[i]), "}");
    refs += Str(i ? "," : "", "\"Levels/Level1/SpawnPoints/P", i, "\"");
  }
  // Levels are numbered from 1 and start inactive. A survival level is also marked as timed, so
  // survival alone sets both flags.
  for (int n = 1; n <= o.levels; ++n) {
    levels += Str(n > 1 ? "," : "", R"({"name": "Level)", n, R"(", "active": false, "components": [{"$type": "Level",
      "LastKnownPosition": "Levels/Level)", n, R"(/Start", "SpwanPoints": [)",
                  [&] {
                    // Each level needs references to its own points, so the paths are built again
                    // with n in place of the fixed Level1.
                    std::string r;
                    for (size_t i = 0; i < o.spawnPoints.size(); ++i) r += Str(i ? "," : "", "\"Levels/Level", n, "/SpawnPoints/P", i, "\"");
                    return r;
                  }(),
                  R"(], "isTimedMission": )", Json(o.timed || o.survival), R"(, "isSurvivalMission": )",
                  Json(o.survival), R"(, "time": )", o.time, R"(}],
      "children": [{"name": "Start", "position": [0, 0.6, 0]}, {"name": "SpawnPoints", "children": [)", points, "]}]}");
    levelRefs += Str(n > 1 ? "," : "", "\"Levels/Level", n, "\"");
  }
  std::string reserves;
  for (int i = 0; i < o.reserves; ++i) reserves += Str(i ? "," : "", R"({"name": "Reserve)", i, R"(", "active": false})");
  // The ground is 1 thick and centred at y = -0.5, which puts its top at 0, just under the start
  // poses at 0.6. Components refer to objects by path from the root, so renaming or moving an
  // object here means changing each path that leads to it.
  std::string scene = Str(R"({"objects": [
    {"name": "Ground", "static": true, "position": [0, -0.5, 0], "components": [{"$type": "BoxCollider", "size": [600, 1, 600]}]},
    {"name": "Levels", "children": [)", levels, R"(]},
    {"name": "ResetPoint", "position": [5, 0.6, -10]},
    {"name": "LevelsManager", "components": [{"$type": "LevelsManager", "Levels": [)", levelRefs, R"(],
      "SpwanPoints": [)", refs, R"(], "LastResetPoint": "ResetPoint"}]},
    {"name": "Timer", "components": [{"$type": "Timer"}]},
    {"name": "PlayerCarSpawner", "components": [{"$type": "PlayerCarSpawner", "selectableVehicles": ["PlayerCar1"],
      "PauseMenu": "Hud/Pause"}]},
    {"name": "Pool", "components": [{"$type": "ObjectPool",
      "objectTemplates": ["HealthPack", "Missile", "AIMissile", "Explosion", "MissilePack"],
      "amountToBuffer": [2, 2, 2, 3, 2]}]},
    {"name": "Reserves", "children": [)", reserves, R"(]},
    {"name": "Hud", "components": [{"$type": "Canvas"}, {"$type": "HudMenuManager", "gameOverMenu": "Hud/Results",
      "reviveMenu": "Hud/Revive"}], "children": [
      {"name": "Results", "active": false, "components": [{"$type": "GameOverMenuManager", "WinUI": "Hud/Results/Won",
        "FailUI": "Hud/Results/Failed", "skipButton": "Hud/Results/Skip", "RateUsUI": "Hud/Results/RateUs",
        "SkipUI": "Hud/Results/SkipUI", "nextButton": "Hud/Results/Next", "GameOverMenu": "Hud/Results/Panel",
        "ViewAdvertisment": "Hud/Results/ViewingAd"}],
       "children": [{"name": "Won"}, {"name": "Failed"}, {"name": "Skip"}, {"name": "RateUs"}, {"name": "SkipUI"},
                    {"name": "Next"}, {"name": "Panel"}, {"name": "ViewingAd", "active": false}]},
      {"name": "Revive", "active": false, "components": [{"$type": "ReviveMenuManager"}]},
      {"name": "Pause", "active": false, "components": [{"$type": "PauseMenuManager"}]}]})", extraObjects, R"(
  ]})");
  if (o.ads) {
    // The timings are stored before the ad manager is instantiated, so they are in place when it
    // first asks for adverts.
    for (const char* sdk : {"network", "video"}) {
      std::string p = std::string("ads.") + sdk + ".";
      Settings::Set(p + "loadDelay", 0.1);
      Settings::Set(p + "showSeconds", 2.0);
      Settings::Set(p + "skipAfter", 1.0);
    }
    std::string err;
    auto tmpl = Template::Load("AdsManager", err);
    ASSERT_TRUE(tmpl) << err;
    // The object is created before the arena loads and has to outlast that load and later ones.
    SurviveSceneLoads(SceneObject::Instantiate(*tmpl));
  }
  if (o.profile) {
    std::string err;
    auto tmpl = Template::Load("PlayerDataController", err);
    ASSERT_TRUE(tmpl) << err;
    SceneObject* store = SceneObject::Instantiate(*tmpl);
    ASSERT_TRUE(store && PlayerDataController::Instance);
    SurviveSceneLoads(store);
  }
  // The temporary stream closes at the end of this statement, so the whole scene is on disk before
  // the load below reads it.
  std::ofstream(world.engine().contentDir() + "/scenes/WhirlPoolDerby.json") << scene;
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("WhirlPoolDerby", &err)) << err;
  // The reserve objects exist only once the scene has loaded, so they are queued here and not in
  // the scene text.
  for (int i = 0; i < o.reserves; ++i) LevelsManager::instance->reserveEnemiesList.push_back(reserve(i));
  world.Step(1, 0.02);
  // That is 25 steps of 0.02 s, well past the 0.1 s load delay set above.
  if (o.ads) Seconds(0.5);  // the adverts asked for at start have loaded
  // Set last, so that the frames spent on loading adverts do not count against the level's time.
  MConstants::isTimeStart = true;
}

CarController* SessionTest::car() const { return VehicleRegistry::activePlayerVehicle(); }

GameOverMenuManager* SessionTest::results() const {
  SceneObject* o = SceneObject::Find("Hud")->transform()->Find("Results")->gameObject();
  return o->GetComponent<GameOverMenuManager>();
}

// The path is relative to the Hud, as in "Pause". An object counts as shown only if its parents
// are active too, and a path that leads nowhere reads as not shown.
bool SessionTest::shown(const std::string& path) const {
  Transform* t = SceneObject::Find("Hud")->transform()->Find(path);
  return t && t->gameObject()->activeInHierarchy();
}

std::vector<std::string> SessionTest::Sent() {
  return EventLines(world.engine().GetService<AnalyticsService>()->filePath());
}

// A reference into the live store, so a test's edits change the profile the game reads. It needs a
// Boot with the profile option on.
PlayerDataSerializeable& SessionTest::profile() const { return PlayerDataController::Instance->playerData; }

SceneObject* SessionTest::reserve(int i) const {
  return SceneObject::Find("Reserves")->transform()->Find(Str("Reserve", i))->gameObject();
}

}  // namespace wv::test
