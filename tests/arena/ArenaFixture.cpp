#include "ArenaFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "arena/ArenaModule.h"
#include "arena/ReadyToGO.h"
#include "audio/AudioModule.h"
#include "audio/SoundMixer.h"
#include "combat/CombatModule.h"
#include "core/Time.h"
#include "destructible/Destructible.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "math/Random.h"
#include "minimap/MiniMap.h"
#include "nav/Navigation.h"
#include "physics/PhysicsService.h"
#include "profile/MConstants.h"
#include "profile/ProfileModule.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "ui/Ui.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"
#include "effects/EffectsModule.h"
#include "tween/TweenModule.h"

namespace wv::test {

EngineOptions ArenaContent() {
  namespace fs = std::filesystem;
  std::string dir = TempDir("content");
  fs::path repo = ContentDir();
  for (auto& entry : fs::directory_iterator(repo))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), fs::path(dir) / entry.path().filename());
  fs::create_directories(fs::path(dir) / "scenes");
  fs::create_symlink(repo / "scenes" / "WhirlPoolDerby.json", fs::path(dir) / "scenes" / "WhirlPoolDerby.json");
  std::ofstream(fs::path(dir) / "scenes" / "UIScene.json") << R"({"name": "UIScene", "objects": []})";
  EngineOptions o;
  o.contentDir = dir;
  return o;
}

ArenaTest::ArenaTest() {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterMiniMapTypes();
  RegisterVehicleTypes();
  RegisterDestructibleTypes();
  RegisterProfileTypes();
  RegisterSharedUtilityTypes();
  RegisterCombatTypes();
  RegisterArenaTypes();
  RegisterTweenTypes();
  RegisterEffectsTypes();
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
  Random::InitState(11);
  // Free driving: the arena's ground and routes without a level's enemies.
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  MConstants::CurrentLevelNumber = 14;
}

ArenaTest::~ArenaTest() {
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
  if (auto* ready = FindObjectOfType<ReadyToGO>()) ready->StartGame();
}

CarController* ArenaTest::SpawnCar(int n, Vector3 position, float yaw) {
  CarController* car = VehicleRegistry::Spawn("PlayerCar" + std::to_string(n), position, Quaternion::Euler(0, yaw, 0),
                                              false, true, true);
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
  car->steerInput = Mathf::Clamp(angle / std::max(5.0f, car->SteerLimit()), -1.0f, 1.0f);
  float err = kmh - car->speed();
  car->gasInput = Mathf::Clamp01(err / 8);
  car->brakeInput = err < -6 ? Mathf::Clamp01((-err - 6) / 15) : 0.0f;
  car->nitroInput = 0;
  Steps(1);
}

}  // namespace wv::test
