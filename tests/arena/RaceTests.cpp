// Circuit races: laps counted at the finish line only after the guard, the
// race's end and its result (won only by finishing first, whatever the win
// flag held before), and the computer racers: a crossing counts once, and a
// finished racer is counted once and stops.
#include <cmath>

#include "EnemyCarFixture.h"
#include "SessionFixture.h"
#include "arena/FinishLineController.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICBrakeZone.h"
#include "core/Time.h"
#include "profile/MConstants.h"

namespace wv::test {
namespace {

// The line across the way at z = 40 and its guard before it at z = 30.
const char* const kRace = R"(, {"name": "Race", "children": [
    {"name": "Line", "layer": "Trigger", "position": [0, 2, 40], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [12, 4, 2]}, {"$type": "FinishPointMechanism"}]},
    {"name": "Guard", "layer": "Trigger", "position": [0, 2, 30], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [12, 4, 2]},
      {"$type": "FinishPointMechanism", "isfinishLineCorectChecker": true, "hurdle": "Race/Boom"}]},
    {"name": "Box", "components": [{"$type": "FinishLineController"}]},
    {"name": "Boom"}]})";

class Race : public SessionTest {
 protected:
  void Start(bool ads = false) {
    extraObjects = kRace;
    Boot({.ads = ads});
  }
  // The player's car through the guard ('G') or the line ('L'), in turn.
  void Cross(const std::string& order) {
    for (char c : order) {
      car()->Teleport({0, 0.6f, c == 'G' ? 30.0f : 40.0f}, Quaternion::identity());
      world.Step(2, 0.02);
      car()->Teleport({30, 0.6f, 0}, Quaternion::identity());
      world.Step(2, 0.02);
    }
  }
};

TEST_F(Race, ALapCountsOnlyWhenTheGuardWasPassedSinceTheLastOne) {
  const std::pair<const char*, int> cases[] = {
      {"L", 0}, {"GL", 1}, {"GLL", 1}, {"GGL", 1}, {"LGL", 1}, {"GLGL", 2}, {"LLGLL", 1},
  };
  for (auto [order, laps] : cases) {
    SCOPED_TRACE(order);
    Start();
    Cross(order);
    EXPECT_EQ(levels()->PlayerLaps, laps);
  }
  EXPECT_FALSE(SceneObject::Find("Race")->transform()->Find("Boom")->gameObject()->activeSelf())
      << "the guard takes its barrier away";
}

TEST_F(Race, WithTwoLapsTheRaceEndsOnTheThirdCountedCrossingWonWhenNobodyFinishedBefore) {
  Start();
  ASSERT_EQ(levels()->currentLevelsNumbersOfLaps, 2);
  Cross("GLGL");
  EXPECT_FALSE(hud()->decided());
  EXPECT_EQ(levels()->PlayerPosition, 0);
  Cross("GL");
  EXPECT_EQ(levels()->PlayerLaps, 3);
  EXPECT_EQ(levels()->PlayerPosition, 1);
  EXPECT_GT(levels()->endTime, 0);
  EXPECT_TRUE(MConstants::isPlayerWin);
  EXPECT_TRUE(shown("Results"));
  EXPECT_TRUE(results()->WinUI->activeSelf());
  // Crossings after the end count nothing more.
  Cross("GL");
  EXPECT_EQ(levels()->PlayerLaps, 3);
}

TEST_F(Race, AStaleWinFlagDoesNotWinARaceFinishedSecondAndNoReviveIsOffered) {
  Start(true);
  Cross("GLGL");
  levels()->totalVehicleReachedBeforePlayer = 1;  // a racer got there first
  MConstants::isPlayerWin = true;                 // left set (a finish ramp, say)
  Cross("GL");
  EXPECT_EQ(levels()->PlayerPosition, 2);
  EXPECT_FALSE(MConstants::isPlayerWin);
  EXPECT_TRUE(shown("Results"));
  EXPECT_TRUE(results()->FailUI->activeSelf());
  EXPECT_FALSE(shown("Revive")) << "with a video ready, a lost race still goes to the results";
}

TEST_F(SessionTest, ALevelStartsWithTheWinFlagCleared) {
  MConstants::isPlayerWin = true;
  Boot();
  EXPECT_FALSE(MConstants::isPlayerWin);
}

// Computer racers in the yard: its circuit runs W1 (40, 40) .. W4 (40, -40), so the finish line
// across x = 40 at z = 0 is crossed going +z.
class Racers : public EnemyCarTest {
 protected:
  void Start() {
    LoadYard(R"(, {"name": "Line", "layer": "Trigger", "position": [40, 2, 0], "components": [
        {"$type": "BoxCollider", "isTrigger": true, "size": [30, 4, 2]}, {"$type": "FinishPointMechanism"}]},
      {"name": "LineBox", "components": [{"$type": "FinishLineController"}]})");
    levels = LevelsManager::instance;
    levels->currentLevelsNumbersOfLaps = 1;
  }
  LevelsManager* levels = nullptr;
};

TEST_F(Racers, AFinishedRacerIsCountedOnceAndStopsWhereItIs) {
  Start();
  SAICSmartAICar* car = SpawnEnemy(1, {40, 1, -20}, 0);
  ASSERT_NE(car, nullptr);
  // Over the line straight away, before it has driven any of its circuit: no lap.
  ASSERT_TRUE(RunUntil([&] { return car->transform()->position().z > 5; }, 15));
  EXPECT_EQ(car->currentLap, 1);
  // Round once and over it again: one lap, though both of its body's colliders cross.
  ASSERT_TRUE(RunUntil([&] { return car->isRaceFinished; }, 120));
  EXPECT_EQ(car->currentLap, 2);
  EXPECT_EQ(levels->totalVehicleReachedBeforePlayer, 1);
  EXPECT_NEAR(car->endTime, Now(), 0.1f);
  ASSERT_TRUE(RunUntil([&] { return car->speed < 0.5f; }, 8)) << "it brakes to a stop";
  Vector3 stopped = car->transform()->position();
  Steps(500);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), stopped), 0.3f) << "and stays: no creeping on";
  EXPECT_EQ(car->motorInput, 0);
  EXPECT_EQ(car->brakeInput, 1);
  // Carried over the line again, it counts nothing.
  car->transform()->SetPosition({40, 1, -6});
  Steps(2);
  car->transform()->SetPosition({40, 1, 6});
  Steps(5);
  EXPECT_EQ(car->currentLap, 2);
  EXPECT_EQ(levels->totalVehicleReachedBeforePlayer, 1);
}

TEST_F(EnemyCarTest, ABrakeZoneWithNoSpeedStopsACarWithoutDividingByZero) {
  LoadYard(R"(, {"name": "Stop", "layer": "Trigger", "position": [40, 2, 20], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [40, 4, 40]}, {"$type": "SAICBrakeZone", "targetSpeed": 50}]})");
  // Scene data needs a speed above 0; a zone set to 0 while the game runs means: stop here.
  SceneObject::Find("Stop")->GetComponent<SAICBrakeZone>()->targetSpeed = 0;
  SAICSmartAICar* car = SpawnEnemy(1, {40, 1, -30}, 0);
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(RunUntil([&] { return car->inBrakeZone; }, 15));
  ASSERT_TRUE(RunUntil([&] { return car->speed < 0.5f; }, 8));
  Vector3 stopped = car->transform()->position();
  for (int i = 0; i < 300; ++i) {
    Steps(1);
    ASSERT_TRUE(std::isfinite(car->motorInput) && std::isfinite(car->brakeInput)) << "step " << i;
  }
  EXPECT_EQ(car->motorInput, 0);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), stopped), 0.3f) << "held, not creeping on at half throttle";
}

}  // namespace
}  // namespace wv::test
