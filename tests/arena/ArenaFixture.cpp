/*
 * Sets up the arena's services for a test, loads the scene and drives cars by their inputs. Mode
 * and level are static session state, so they have to be chosen before the arena is loaded; the
 * constructor picks free driving and Play overrides it. The driving helpers step the world
 * themselves, so calling them moves game time on. The destructor resets the static state that a
 * test may have changed.
 */
#include "ArenaFixture.h"

#include <cmath>

#include "app/wreckvale/Modules.h"
#include "arena/LevelAutopilot.h"
#include "arena/ReadyToGO.h"
#include "audio/SoundMixer.h"
#include "core/Time.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "math/Random.h"
#include "nav/Navigation.h"
#include "physics/PhysicsService.h"
#include "profile/MConstants.h"
#include "render/Renderer.h"
#include "ui/Ui.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {

EngineOptions ArenaContent() {
  EngineOptions o;
  // The filter admits a single scene from the real content. UIScene is supplied as an empty one so
  // that leaving the arena still has a scene to load.
  o.contentDir = ContentWithScenes("content", [](const std::string& scene) { return scene == "WhirlPoolDerby.json"; },
                                   {{"UIScene", R"({"name": "UIScene", "objects": []})"}});
  return o;
}

ArenaTest::ArenaTest() {
  app::RegisterModules();
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  InstallNavigation(world.engine());
  // The HUD is drawn headless: its widgets are laid out and take clicks.
  RenderOptions render;
  render.headless = true;
  InstallRenderer(world.engine(), render);
  InstallUi(world.engine());
  VehicleSettings::Reset();
  Input::Reset();
  // A fixed seed makes random draws start from the same state in each test.
  Random::InitState(11);
  // Free driving: the arena's ground and routes without a level's enemies.
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  MConstants::CurrentLevelNumber = 14;
}

ArenaTest::~ArenaTest() {
  // Tests that never asked for a report leave it null, which fclose doesn't accept.
  if (report) std::fclose(report);
  VehicleSettings::Reset();
  Input::Reset();
  Time::SetTimeScale(1);
  SoundMixer::SetVolume(1);
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 14;
  MConstants::isGameOver = MConstants::isPlayerWin = MConstants::isTimeOver = MConstants::isTimeStart = false;
}

void ArenaTest::LoadArena(bool pressStart) {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("WhirlPoolDerby", &err)) << err;
  if (!pressStart) return;
  // Past the start screen, as the player's tap on its button.
  world.Step(1);
  // If no ReadyToGO is found, nothing is pressed and no failure is raised here.
  if (auto* ready = FindObjectOfType<ReadyToGO>()) ready->StartGame();
}

Autopilot* ArenaTest::DriveAndReport() {
  driver = InstallAutopilot(world.engine());
  report = std::tmpfile();
  driver->out = report;
  return driver;
}

void ArenaTest::Play(MConstants::GAME_MODES mode, int level, int laps) {
  MConstants::CurrentGameMode = mode;
  MConstants::CurrentLevelNumber = level;
  driver = InstallAutopilot(world.engine());
  driver->out = nullptr;
  // In the levels mode laps is ignored and the driver keeps its own route settings. The driver's
  // output is off, so the report holds only what the LevelAutopilot writes.
  if (mode != MConstants::GAME_MODES::LEVEL) {
    driver->routeName = "StuntRoute";
    driver->lapsToDrive = laps;
  }
  report = std::tmpfile();
  auto* player = SceneObject::Create("LevelAutopilot")->AddComponent<LevelAutopilot>();
  player->out = report;
  LoadArena(false);
}

CarController* ArenaTest::SpawnCar(int n, Vector3 position, float yaw) {
  CarController* car = VehicleRegistry::Spawn("PlayerCar" + std::to_string(n), position, Quaternion::Euler(0, yaw, 0),
                                              false, true, true);
  // ASSERT can't be used in a function that returns a value, so a failed spawn is recorded and
  // null is returned; callers must check for it. The 50 steps below are one second of settling.
  EXPECT_NE(car, nullptr);
  if (!car) return nullptr;
  car->externalController = true;
  Steps(50);
  return car;
}

void ArenaTest::DriveTowards(CarController* car, Vector3 aim, float kmh) {
  Transform* t = car->transform();
  Vector3 to = aim - t->position();
  to.y = 0;
  Vector3 fwd = t->forward();
  fwd.y = 0;
  float angle = Vector3::SignedAngle(fwd, to, Vector3::up());
  // Steering is proportional to the heading error: 15 degrees off with a limit of 30 gives 0.5.
  // Limits under 5 count as 5, which keeps the divisor away from zero.
  car->steerInput = Mathf::Clamp(angle / std::max(5.0f, car->SteerLimit()), -1.0f, 1.0f);
  float err = kmh - car->speed();
  car->gasInput = Mathf::Clamp01(err / 8);
  // Gas fades out over the last 8 km/h below the target, and braking starts only above 6 km/h over
  // it, so the car coasts in between instead of alternating pedals. At a target of 60, a speed of
  // 56 gives gas 0.5, 64 gives neither, and 75 gives brake 0.6.
  car->brakeInput = err < -6 ? Mathf::Clamp01((-err - 6) / 15) : 0.0f;
  car->nitroInput = 0;
  Steps(1);
}

}  // namespace wv::test
