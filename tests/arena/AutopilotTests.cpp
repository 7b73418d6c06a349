// The headless autopilot in the arena: it finds its way onto the route, drives round
// the bowl and over the table-top, reports, and copes with a fall into the lake.
#include <algorithm>
#include <cstdio>
#include <regex>

#include "ArenaFixture.h"
#include "core/Time.h"
#include "vehicle/Autopilot.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/WaypointRoute.h"

namespace wv::test {
namespace {

TEST_F(ArenaTest, TheAutopilotDrivesRoundTheBowlAndOverARampAndReports) {
  Autopilot* pilot = DriveAndReport();
  LoadArena();
  // 90 s of game time (a ramp's camera slows the game down for a while).
  for (int i = 0; i < 120 * 60 && Time::time() < 90 - 1e-3f; ++i) world.Step(1);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->externalController);
  // Free driving starts at a level's start pose, the route a drive away; then at least one lap.
  EXPECT_GE(pilot->waypointsPassed, 30);
  EXPECT_GT(pilot->longestAirborne, 0.3f) << "over the table-top";
  EXPECT_EQ(pilot->outOfBounds, 0);
  EXPECT_EQ(pilot->recoveries, 0);
  std::regex line(R"(autopilot: t=\d+\.\d speed=\d+\.\d km/h airborne=\d+\.\d\d s out_of_bounds=\d+)");
  auto lines = LinesOf(report);
  int reports = 0;
  for (auto& l : lines) reports += std::regex_match(l, line) ? 1 : 0;
  EXPECT_EQ(reports, 90);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("autopilot: t=90.0 ", 0), 0u) << lines.back();
}

TEST_F(ArenaTest, AskedForALapTheAutopilotQuitsWithASummaryOnceTheLapIsDriven) {
  Autopilot* pilot = DriveAndReport();
  pilot->lapsToDrive = 1;
  LoadArena();
  int seconds = 0;
  while (!world.engine().quitRequested() && seconds < 240) {
    world.Step(60);
    ++seconds;
  }
  ASSERT_TRUE(world.engine().quitRequested()) << "no lap in 240 s: " << pilot->waypointsPassed << " waypoints";
  EXPECT_EQ(world.engine().exitCode(), 0);
  ASSERT_NE(pilot->route(), nullptr);
  EXPECT_EQ(pilot->waypointsPassed, pilot->route()->count());
  auto lines = LinesOf(report);
  ASSERT_FALSE(lines.empty());
  std::regex summary(
      R"(autopilot: 1 lap done: t=\d+\.\d waypoints=\d+ airborne=\d+\.\d\d s longest=\d+\.\d\d s out_of_bounds=0 recoveries=0)");
  EXPECT_TRUE(std::regex_match(lines.back(), summary)) << lines.back();
}

TEST_F(ArenaTest, TheAutopilotCountsAFallAndPutsTheCarBackWhenNobodyElseDoes) {
  Autopilot* pilot = DriveAndReport();
  LoadArena();
  Steps(5);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  // The level's own reset first: the car spawner puts the car back and the autopilot only counts.
  car->Teleport({0, -1, 200}, Quaternion::identity());
  Steps(100);
  EXPECT_EQ(pilot->outOfBounds, 1);
  EXPECT_EQ(pilot->recoveries, 0);
  EXPECT_GT(car->transform()->position().y, 0);
  auto lines = LinesOf(report);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("autopilot: out of bounds at (", 0) == 0; }));
  // Without the spawner the car would stay in the lake: the autopilot puts it back on its route.
  DestroyImmediate(SceneObject::Find("PlayerCarSpawner"));
  car->Teleport({0, -1, 200}, Quaternion::identity());
  Steps(200);
  EXPECT_EQ(pilot->outOfBounds, 2);
  EXPECT_EQ(pilot->recoveries, 1);
  EXPECT_GT(car->transform()->position().y, -0.5f);
  EXPECT_LT(std::fabs(car->transform()->position().z), 150);
}

}  // namespace
}  // namespace wv::test
