// Enemy spawn markers: live and reserve cars, the reserve rotation, a level
// without reserve templates, and level data that cannot be played.
#include <string>

#include "EnemyCarFixture.h"
#include "arena/EnemySelfCreater.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICWaypointsContainer.h"
#include "core/Log.h"
#include "core/Text.h"
#include "core/Transform.h"

namespace wv::test {
namespace {

// Returns one object entry for LoadYard's extra objects. It opens with a comma because it follows
// entries already in the list, so several markers can be joined with +. The fields text lands
// right after the component's "$type", so it must be empty or open with a comma too. The fixed yaw
// of 90 is the heading the live cars are checked against.
std::string Marker(const std::string& name, Vector3 p, const std::string& fields) {
  return Str(R"(, {"name": ")", name, R"(", "position": [)", p.x, ", ", p.y, ", ", p.z, R"(], "rotation": [0, 90, 0],
              "components": [{"$type": "EnemySelfCreater")", fields, "}]}");
}

// The load itself creates the cars, so the counts, the queue and the markers' settings are checked
// before time is run. Only then does a kill start the replacement, as it changes both the kill
// count and the queue.
TEST_F(EnemyCarTest, MarkersCreateLiveCarsAndQueueReservesInRotation) {
  std::string markers = Marker("Live1", Vector3(20, 0.6f, 0), R"(, "eneyVehicle": "EnemyCar3", "FollowPlayer": true,
                                  "waypointsContainer": "Circuit")") +
                        Marker("Live2", Vector3(-20, 0.6f, 0), R"(, "eneyVehicle": "EnemyCar2", "isSemiFollowPlayer": true)");
  // Five reserves are more than the three car names in the rotation, so it has to wrap: the third
  // entry expected is EnemyCar1 and the fourth is EnemyCar2 again.
  for (int k = 1; k <= 5; ++k) markers += Marker(Str("Reserve", k), Vector3(0, 0.6f, 10.0f * k), R"(, "IsReserve": true)");
  LoadYard(markers);
  LevelsManager* levels = LevelsManager::instance;
  ASSERT_TRUE(levels);
  // Every marker counts, live or reserve.
  EXPECT_EQ(HudMenuManager::TotalEnemiesToKill, 7);
  // Reserves take the session's templates in turn, from the second on.
  const char* expected[] = {"EnemyCar2(Clone)", "EnemyCar3(Clone)", "EnemyCar1(Clone)", "EnemyCar2(Clone)",
                            "EnemyCar3(Clone)"};
  // An assertion that stops the test, because the loop below indexes the list up to 4.
  ASSERT_EQ(levels->reserveEnemiesList.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    SceneObject* car = levels->reserveEnemiesList[k].get();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->name(), expected[k]);
    EXPECT_FALSE(car->activeSelf()) << "held back";
    // Queue order is marker order: entry 0 must be the very object that Reserve1 reports as
    // created, though it is still inactive.
    EXPECT_EQ(car, SceneObject::Find(Str("Reserve", k + 1))->GetComponent<EnemySelfCreater>()->created());
  }
  // Live cars stand 1 m above their markers, turned their way, with the markers' settings.
  auto* first = SceneObject::Find("Live1")->GetComponent<EnemySelfCreater>()->created();
  auto* second = SceneObject::Find("Live2")->GetComponent<EnemySelfCreater>()->created();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name(), "EnemyCar3(Clone)");
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_NEAR(first->transform()->eulerAngles().y, 90, 0.5f);
  EXPECT_NEAR(first->transform()->position().x, 20, 0.05f);
  // Marker height 0.6 plus the 1 m lift gives 1.6.
  EXPECT_NEAR(first->transform()->position().y, 1.6f, 0.1f);
  auto* a = first->GetComponent<SAICSmartAICar>();
  auto* b = second->GetComponent<SAICSmartAICar>();
  // Each live marker sets just one of the two flags, so checking both on both cars shows that
  // neither setting reaches the other car.
  EXPECT_TRUE(a->FollowPlayer);
  EXPECT_FALSE(a->isSemiFollowPlayer);
  EXPECT_EQ(a->waypointsContainer.get(), SceneObject::Find("Circuit")->GetComponent<SAICWaypointsContainer>());
  EXPECT_TRUE(b->isSemiFollowPlayer);
  EXPECT_FALSE(b->FollowPlayer);

  // A kill sends in the first reserve half a second later, at a spawn point.
  a->doDamage(100);
  EXPECT_EQ(HudMenuManager::instance->TotalEnemiesKilled, 1);
  // Taken before time runs, because sending the car in removes it from the list (5 entries become
  // 4). Reading front() afterwards would give the second reserve.
  Ref<SceneObject> next = levels->reserveEnemiesList.front();
  // The limit of 1 s leaves slack over the half-second delay. The assertion below decides whether
  // the car came.
  RunUntil([&] { return next->activeSelf(); }, 1);
  ASSERT_TRUE(next->activeSelf());
  EXPECT_EQ(levels->reserveEnemiesList.size(), 4u);
  Steps(100);
  EXPECT_GT(next->GetComponent<SAICSmartAICar>()->speed, 5) << "it drives";
}

TEST_F(EnemyCarTest, ReserveMarkersWithoutReserveTemplatesAreSkipped) {
  // Must be set before LoadYard for the scene to be built without reserve templates. The log
  // capture also has to exist by then, as the skip messages come during the load.
  reserveTemplates = "[]";
  LogCapture log;
  LoadYard(Marker("Live", Vector3(20, 0.6f, 0), R"(, "eneyVehicle": "EnemyCar1")") +
           Marker("ReserveA", Vector3(0, 0.6f, 10), R"(, "IsReserve": true)") +
           Marker("ReserveB", Vector3(0, 0.6f, 20), R"(, "IsReserve": true, "eneyVehicle": "EnemyCar2")"));
  EXPECT_EQ(HudMenuManager::TotalEnemiesToKill, 1) << "only the car that exists counts";
  EXPECT_TRUE(LevelsManager::instance->reserveEnemiesList.empty());
  // One message for each reserve marker. ReserveB is skipped although it names a car: its own
  // eneyVehicle does not stand in for a reserve template.
  EXPECT_EQ(log.Count("reserve marker"), 2u);
  EXPECT_TRUE(log.Contains("'ReserveA' is skipped"));
  EXPECT_FALSE(SceneObject::Find("ReserveB")->GetComponent<EnemySelfCreater>()->created());
  // The one real enemy still makes the level winnable.
  SceneObject::Find("Live")->GetComponent<EnemySelfCreater>()->created()->GetComponent<SAICSmartAICar>()->doDamage(100);
  // Both sides are 1. Had the two skipped markers counted, the total would be 3 and this kill
  // could not reach it.
  EXPECT_EQ(HudMenuManager::instance->TotalEnemiesKilled, HudMenuManager::TotalEnemiesToKill);
}

TEST_F(EnemyCarTest, LevelDataThatCannotBePlayedFailsTheLoadNamingTheLevelAndTheObject) {
  // Each fragment must occur somewhere in the load error, in any order, so the wording between
  // them is free to change.
  struct Case {
    const char* what;
    const char* inner;  // entries inside the level's area
    std::vector<std::string> fragments;
  } cases[] = {
      {"a marker without a car", R"({"name": "Marker", "components": [{"$type": "EnemySelfCreater"}]})",
       {"level 'Level3'", "object 'Levels/Level3/Enemies/Marker'", "component 'EnemySelfCreater'", "no car template"}},
      {"a marker whose car is no enemy",
       R"({"name": "Marker", "components": [{"$type": "EnemySelfCreater", "eneyVehicle": "PlayerCar1"}]})",
       {"level 'Level3'", "'PlayerCar1' has no SAICSmartAICar"}},
      {"a circuit without waypoints", R"({"name": "Circuit", "components": [{"$type": "SAICWaypointsContainer"}]})",
       {"level 'Level3'", "object 'Levels/Level3/Enemies/Circuit'", "component 'SAICWaypointsContainer'",
        "no waypoints"}},
      {"a brake zone that stops dead",
       R"({"name": "Zone", "components": [{"$type": "SAICBrakeZone", "targetSpeed": 0}]})",
       {"level 'Level3'", "targetSpeed must be above 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    // The inner entry becomes a child of Enemies, which is why the expected object paths start
    // with Levels/Level3/Enemies.
    std::string json = Str(R"({"objects": [{"name": "Levels", "children": [{"name": "Level3",
        "components": [{"$type": "Level", "LastKnownPosition": "Levels/Level3/Start", "time": 90,
                        "SpwanPoints": ["Levels/Level3/Start"]}],
        "children": [{"name": "Start"}, {"name": "Enemies", "children": [)", c.inner, "]}]}]}]}");
    EXPECT_FALSE(world.engine().LoadSceneFromJson(json, "WhirlPoolDerby.json", &err));
    for (const std::string& f : c.fragments) EXPECT_NE(err.find(f), std::string::npos) << err;
  }
  // A reserve marker needs no car of its own; a live one with an enemy car loads.
  std::string err;
  // R names no car and still loads, unlike the live marker in the first case. This also shows that
  // such a small level can load, so the failures above come from their inner entries.
  EXPECT_TRUE(world.engine().LoadSceneFromJson(R"({"objects": [{"name": "Levels", "children": [{"name": "Level3",
      "components": [{"$type": "Level", "LastKnownPosition": "Levels/Level3/Start", "time": 90,
                      "SpwanPoints": ["Levels/Level3/Start"]}], "children": [{"name": "Start"},
        {"name": "R", "components": [{"$type": "EnemySelfCreater", "IsReserve": true}]},
        {"name": "L", "components": [{"$type": "EnemySelfCreater", "eneyVehicle": "EnemyCar1"}]}]}]}]})",
                                               "WhirlPoolDerby.json", &err))
      << err;
}

}  // namespace
}  // namespace wv::test
