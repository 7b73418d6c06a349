/*
 * Builds the yard and the cars for the enemy car tests. The constructor registers component types
 * and installs input, physics and navigation, LoadYard then loads a scene that relies on them, and
 * SpawnEnemy adds cars to it. Mode, level number and player speed are static values shared with
 * other tests, so they are set on construction and again on destruction.
 */
#include "EnemyCarFixture.h"

#include "app/wreckvale/Modules.h"
#include "arena/EnemySelfCreater.h"
#include "arena/HudMenuManager.h"
#include "combat/PlayerDamage.h"
#include "core/Template.h"
#include "core/TypeRegistry.h"
#include "core/Text.h"
#include "input/Input.h"
#include "nav/Navigation.h"
#include "physics/PhysicsService.h"
#include "profile/MConstants.h"

namespace wv::test {

// StepHook belongs to the tests and not to the app's modules, so it is registered separately,
// before EveryStep can add one.
EnemyCarTest::EnemyCarTest() {
  app::RegisterModules();
  TypeRegistry::Get().ComponentType<StepHook>("StepHook");
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  InstallNavigation(world.engine());
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 1;
  HudMenuManager::PlayerSpeed = 0;
}

// Leaves fixed values behind, not the ones found on construction, so a test that changed the level
// number does not pass it on.
EnemyCarTest::~EnemyCarTest() {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 14;
  HudMenuManager::PlayerSpeed = 0;
}

void EnemyCarTest::LoadYard(const std::string& more) {
  std::string walls;
  // Position and size of each wall. They are 3 high round y = 1.5 and so stand on the ground,
  // whose top is at y = 0 and which reaches 10 m beyond them.
  const char* sides[][2] = {{"[0, 1.5, 100]", "[200, 3, 1]"}, {"[0, 1.5, -100]", "[200, 3, 1]"},
                            {"[100, 1.5, 0]", "[1, 3, 200]"}, {"[-100, 1.5, 0]", "[1, 3, 200]"}};
  for (int k = 0; k < 4; ++k)
    walls += Str(R"(, {"name": "Wall)", k, R"(", "static": true, "layer": "Platforms", "position": )", sides[k][0],
                 R"(, "components": [{"$type": "BoxCollider", "size": )", sides[k][1], "}]}");
  // reserveTemplates is pasted in as raw JSON, so a test that wants other cars must set it before
  // this call.
  std::string json = Str(R"({"settings": {"navigation": {"agentRadius": 1.2, "agentHeight": 2, "agentMaxClimb": 0.5,
      "agentMaxSlope": 40, "cellSize": 0.6, "cellHeight": 0.25}}, "objects": [
    {"name": "Ground", "static": true, "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"$type": "BoxCollider", "size": [220, 1, 220]}]})", walls, R"(,
    {"name": "SpawnPoints", "children": [
      {"name": "S1", "position": [60, 0.6, 60]}, {"name": "S2", "position": [-60, 0.6, 60]},
      {"name": "S3", "position": [-60, 0.6, -60]}, {"name": "S4", "position": [60, 0.6, -60]}]},
    {"name": "Level1", "components": [{"$type": "Level", "LastKnownPosition": "Level1/Start", "time": 300,
       "SpwanPoints": ["SpawnPoints/S1", "SpawnPoints/S2", "SpawnPoints/S3", "SpawnPoints/S4"]}],
     "children": [{"name": "Start", "position": [0, 0.6, -80]}]},
    {"name": "Circuit", "components": [{"$type": "SAICWaypointsContainer", "waypoints": [
       "Circuit/W1", "Circuit/W2", "Circuit/W3", "Circuit/W4"]}], "children": [
      {"name": "W1", "position": [48, 0, 40]}, {"name": "W2", "position": [-32, 0, 40]},
      {"name": "W3", "position": [-32, 0, -40]}, {"name": "W4", "position": [48, 0, -40]}]},
    {"name": "Session", "components": [
      {"$type": "LevelsManager", "Levels": ["Level1"],
       "player": "Player", "reserverVehicles": )", reserveTemplates, R"(},
      {"$type": "HudMenuManager"}]},
    {"name": "Player", "tag": "Player", "layer": "Vehicles", "position": [0, 1, -80], "components": [
      {"$type": "Rigidbody", "mass": 1500, "isKinematic": true}, {"$type": "PlayerDamage", "damage": 30}],
     "children": [
      {"name": "Body", "tag": "PlayerCollider", "layer": "Vehicles",
       "components": [{"$type": "BoxCollider", "size": [1.9, 1.2, 4.2]}]},
      {"name": "Target", "tag": "PlayerTarget"}]})", more, "]}");
  ASSERT_TRUE(world.Load(json));
  Steps(1);
}

// Looked up on each call, because a test may load the yard several times and a stored pointer
// would belong to an earlier one.
Rigidbody* EnemyCarTest::PlayerBody() const { return Player()->GetComponent<Rigidbody>(); }

void EnemyCarTest::PlacePlayer(Vector3 position, float yaw) {
  Player()->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
}

// Each call adds another hook and none is taken away, so `fn` must cope with its car being gone;
// callers capture a Ref and test it.
void EnemyCarTest::EveryStep(std::function<void()> fn) {
  auto* hook = SceneObject::Create("StepHook")->AddComponent<StepHook>();
  hook->fn = std::move(fn);
}

// Reports failures with EXPECT and returns null, since ASSERT cannot be used in a function that
// returns a value. Callers check the pointer.
SAICSmartAICar* EnemyCarTest::SpawnEnemy(int n, Vector3 position, float yaw, int settleSteps,
                                         const std::function<void(SAICSmartAICar&)>& setUp) {
  std::string err;
  auto tmpl = Assets::Load<Template>("EnemyCar" + std::to_string(n), &err);
  EXPECT_TRUE(tmpl) << err;
  if (!tmpl) return nullptr;
  SceneObject* car = SceneObject::Instantiate(*tmpl, position, Quaternion::Euler(0, yaw, 0));
  EXPECT_TRUE(car);
  if (!car) return nullptr;
  auto* ai = car->GetComponent<SAICSmartAICar>();
  // Runs before the first step, so the car starts with these values. The default 40 steps then
  // give it 0.8 s to settle.
  if (setUp && ai) setUp(*ai);
  Steps(settleSteps);
  return ai;
}

}  // namespace wv::test
