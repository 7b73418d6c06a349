// The headless autopilot in the arena: it finds its way onto the route, drives round
// the bowl and over the table-top, reports, and copes with a fall into the lake.
#include <regex>

#include "ArenaFixture.h"
#include "vehicle/Autopilot.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

TEST_F(ArenaTest, TheAutopilotDrivesRoundTheBowlAndOverARampAndReports) {
  Autopilot* pilot = InstallAutopilot(world.engine());
  LoadArena();
  world.Step(90 * 60);  // 90 s at 60 frames a second
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->externalController);
  // Level 14 starts on the circuit: the route is a drive away; then at least one lap.
  EXPECT_GE(pilot->waypointsPassed, 30);
  EXPECT_GT(pilot->longestAirborne, 0.3f) << "over the table-top";
  EXPECT_EQ(pilot->outOfBounds, 0);
  EXPECT_EQ(pilot->recoveries, 0);
  std::regex line(R"(autopilot: t=\d+\.\d speed=\d+\.\d km/h airborne=\d+\.\d\d s out_of_bounds=\d+)");
  auto lines = world.log().Lines(LogType::Log);
  int reports = 0;
  for (auto& l : lines) reports += std::regex_match(l, line) ? 1 : 0;
  EXPECT_GE(reports, 89);
  EXPECT_TRUE(world.log().Contains("autopilot: t=90.0 "));
}

TEST_F(ArenaTest, TheAutopilotCountsAFallAndPutsTheCarBackWhenNobodyElseDoes) {
  Autopilot* pilot = InstallAutopilot(world.engine());
  LoadArena();
  Steps(5);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  // The level's own reset first: the stand-in puts the car back and the autopilot only counts.
  car->Teleport({0, -1, 200}, Quaternion::identity());
  Steps(100);
  EXPECT_EQ(pilot->outOfBounds, 1);
  EXPECT_EQ(pilot->recoveries, 0);
  EXPECT_GT(car->transform()->position().y, 0);
  EXPECT_TRUE(world.log().Contains("autopilot: out of bounds at ("));
  // Without the stand-in the car would stay in the lake: the autopilot puts it back on its route.
  DestroyImmediate(SceneObject::Find("ArenaStandIn"));
  car->Teleport({0, -1, 200}, Quaternion::identity());
  Steps(200);
  EXPECT_EQ(pilot->outOfBounds, 2);
  EXPECT_EQ(pilot->recoveries, 1);
  EXPECT_GT(car->transform()->position().y, -0.5f);
  EXPECT_LT(std::fabs(car->transform()->position().z), 150);
}

}  // namespace
}  // namespace wv::test
