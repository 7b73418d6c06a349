// The autopilot in the real arena: round the stunt area in the tricks mode
// (every ramp and the loop, reporting air times and tricks), a checkpoint
// course to its finish and a circuit race to its end.
#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>

#include "ArenaFixture.h"
#include "arena/CheckPointController.h"
#include "arena/FinishLineController.h"
#include "arena/LevelAutopilot.h"
#include "arena/LevelsManager.h"
#include "core/Text.h"
#include "ui/Text.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "vehicle/Autopilot.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// Plays whole levels of the arena and judges them afterwards by the report lines, the exit code
// and the state left behind. An autopilot test calls Play, then Run, which steps the world one
// frame at a time until a quit is requested or the game clock reaches the limit. Run returns in
// both cases without telling which, so those tests assert quitRequested before they trust the
// report. The last test drives nothing: it loads levels one after another and compares their
// controllers, lap counts and objective text with a table.
class PlayedArena : public ArenaTest {
 protected:
  // Runs until the game quits or `seconds` of game time pass; calls `each` every frame.
  void Run(float seconds, const std::function<void()>& each = {}) {
    // The limit is compared with the game clock itself, not with the time since the call, so a
    // second Run in one test would need a later limit.
    while (!world.engine().quitRequested() && Time::time() < seconds) {
      world.Step(1);
      if (each) each();
    }
  }
};

TEST_F(PlayedArena, InTheTricksModeItDrivesEveryRampAndTheLoopNamingTheTricks) {
  Play(MConstants::GAME_MODES::TRICKS, 14, 1);
  float highest = 0;
  Run(400, [&] {
    if (CarController* c = VehicleRegistry::activePlayerVehicle()) {
      Vector3 p = c->transform()->position();
      // Heights at x up to 250 are left out, so a high jump elsewhere cannot pass for the top of
      // the loop.
      if (p.x > 250) highest = std::max(highest, p.y);
    }
  });
  ASSERT_TRUE(world.engine().quitRequested()) << "round the stunt area in 400 s";
  EXPECT_EQ(world.engine().exitCode(), 0);
  EXPECT_GT(highest, 30) << "over the top of the loop";
  EXPECT_EQ(driver->outOfBounds, 0);
  auto lines = LinesOf(report);
  std::regex air(R"(autopilot: air time \d+\.\d\d s best \d+\.\d\d s)");
  int jumps = 0;
  std::set<std::string> tricks;
  for (const std::string& l : lines) {
    if (std::regex_match(l, air)) ++jumps;
    // rfind with position 0 matches only at the start of the line, and 17 is the length of that
    // prefix: "autopilot: trick FLIP" gives "FLIP".
    if (l.rfind("autopilot: trick ", 0) == 0) tricks.insert(l.substr(17));
  }
  EXPECT_GE(jumps, 6) << "a timed jump off each ramp";
  EXPECT_EQ(tricks, (std::set<std::string>{"BUCKET", "CIRCLE", "FLIP", "JUMP", "LOOP"}));
}

TEST_F(PlayedArena, OnACheckpointCourseItDrivesEveryCheckpointToTheFinish) {
  Play(MConstants::GAME_MODES::LEVEL, 5, 0);
  Run(300);
  ASSERT_TRUE(world.engine().quitRequested());
  EXPECT_EQ(world.engine().exitCode(), 0);
  auto lines = LinesOf(report);
  std::vector<std::string> checkpoints;
  for (const std::string& l : lines)
    if (l.rfind("autopilot: checkpoint ", 0) == 0) checkpoints.push_back(l);
  ASSERT_EQ(checkpoints.size(), 11u);
  // Comparing by index also checks the order: k = 0 must be "1/11" and k = 10 "11/11", so a
  // skipped or repeated checkpoint fails.
  for (size_t k = 0; k < checkpoints.size(); ++k) EXPECT_EQ(checkpoints[k], Str("autopilot: checkpoint ", k + 1, "/11"));
  EXPECT_TRUE(MConstants::isPlayerWin);
  std::regex result(R"(autopilot: result WON stars [123] gold \+4\d\d cash \+[5-9]\d\d xp \+2\d\d)");
  EXPECT_TRUE(std::regex_match(lines.back(), result)) << lines.back();
}

TEST_F(PlayedArena, InARaceItDrivesItsLapsToTheEnd) {
  Play(MConstants::GAME_MODES::LEVEL, 7, 0);
  Run(300);
  ASSERT_TRUE(world.engine().quitRequested());
  EXPECT_EQ(world.engine().exitCode(), 0);
  // After two laps the counter stands at 3, one past the last lap; -1 makes a missing manager fail
  // the check instead of being dereferenced.
  EXPECT_EQ(LevelsManager::instance ? LevelsManager::instance->PlayerLaps : -1, 3);
  auto lines = LinesOf(report);
  auto has = [&](const char* l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("autopilot: lap 1/2"));
  EXPECT_TRUE(has("autopilot: lap 2/2"));
  EXPECT_FALSE(has("autopilot: missile fired")) << "a race is driven, not shot out";
  std::regex result(R"(autopilot: result (WON|LOST) stars \d gold \+\d+ cash \+\d+ xp \+\d+)");
  EXPECT_TRUE(std::regex_match(lines.back(), result)) << lines.back();
}

TEST_F(ArenaTest, TheCourseAndRaceLevelsAreWhatTheirStartScreensSay) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  struct Case {
    int level;
    bool checkpoints;
    int laps;  // 0: no race
    const char* objective;
  };
  const Case cases[] = {
      {5, true, 0, "Collect All Checkpoints To Complete Level."},
      {7, false, 2, "Race 2 laps against 3 cars: finish first to win."},
      {10, true, 0, "Collect All Checkpoints To Complete Level."},
      {11, false, 2, "Race 2 laps against 4 cars: finish first to win."},
      {14, false, 3, "Race 3 laps against 5 cars: finish first to win."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MConstants::CurrentLevelNumber = c.level;
    LoadArena(false);
    Steps(1);
    // Level 7 is loaded right after level 5, so this also fails if the pointer of the earlier
    // level's controller survives the reload.
    EXPECT_EQ(CheckPointController::instance != nullptr, c.checkpoints);
    EXPECT_EQ(FinishLineController::instance != nullptr, c.laps > 0);
    if (c.laps) {
      EXPECT_EQ(LevelsManager::instance->currentLevelsNumbersOfLaps, c.laps);
    }
    SceneObject* text = SceneObject::Find("Hud/MissionInfo/Box/Objective");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Text>()->text, c.objective);
  }
}

}  // namespace
}  // namespace wv::test
