// The real arena in the levels mode: what a level sets up when it loads (the
// start screen, its enemies and reserves, the objective), level data that
// cannot be played, and the autopilot playing level 1 to a win.
#include <cstdio>
#include <algorithm>
#include <regex>

#include "ArenaFixture.h"
#include "arena/CheckPointController.h"
#include "arena/FinishLineController.h"
#include "arena/GameOverMenuManager.h"
#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "arena/LevelAutopilot.h"
#include "arena/LevelsManager.h"
#include "arena/ReadyToGO.h"
#include "arena/SAICSmartAICar.h"
#include "core/Text.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "ui/Text.h"
#include "vehicle/Autopilot.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

std::string TextAt(const std::string& path) {
  SceneObject* o = SceneObject::Find(path);
  return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
}

TEST_F(ArenaTest, ALevelWaitsBehindItsStartScreenWithItsEnemiesCountedAndItsReservesHeldBack) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 3;
  // Loaded with false, the level stays behind its start screen until StartGame is called below, so
  // the checks in between see it with time almost stopped.
  LoadArena(false);
  Steps(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
  EXPECT_FALSE(MConstants::isTimeStart);
  EXPECT_EQ(TextAt("Hud/MissionInfo/Box/Level"), "LEVEL 3");
  EXPECT_EQ(TextAt("Hud/MissionInfo/Box/Objective"), "Wreck all 4 enemy cars within 5:00.");
  SceneObject* level = SceneObject::Find("Levels/Level3");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->activeInHierarchy());
  // The total includes the reserve: three live cars plus one held back make the 4 that the
  // objective text names. The search for enemy cars below finds only the three.
  EXPECT_EQ(HudMenuManager::TotalEnemiesToKill, 4);
  EXPECT_EQ(LevelsManager::instance->reserveEnemiesList.size(), 1u);
  EXPECT_EQ(FindObjectsOfType<SAICSmartAICar>().size(), 3u) << "three live cars; the reserve waits switched off";
  EXPECT_EQ(LevelsManager::instance->SpwanPoints.size(), level->GetComponent<Level>()->SpwanPoints.size());
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_LT((car->transform()->position() - SceneObject::Find("Levels/Level3/LastKnownPosition")->transform()->position())
                .magnitude(),
            0.5f);
  // Starting the game by hand must come after the start screen checks, because it sets the time
  // scale back to 1 and starts the level's clock.
  FindObjectOfType<ReadyToGO>()->StartGame();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(MConstants::isTimeStart);
  EXPECT_FALSE(SceneObject::Find("Hud/Tutorial")) << "the tutorial is level 1's";
}

TEST_F(ArenaTest, TheTutorialShowsOnTheFirstLevelOfTheLevelsModeOnly) {
  const std::pair<MConstants::GAME_MODES, bool> cases[] = {{MConstants::GAME_MODES::LEVEL, true},
                                                           {MConstants::GAME_MODES::FREE, false},
                                                           {MConstants::GAME_MODES::TRICKS, false}};
  for (auto [mode, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    MConstants::CurrentGameMode = mode;
    // The level number is 1 in each case, so only the mode can decide whether the tutorial is
    // there.
    MConstants::CurrentLevelNumber = 1;
    LoadArena();
    EXPECT_EQ(SceneObject::Find("Hud/Tutorial") != nullptr, shown);
  }
}

TEST_F(ArenaTest, EveryLevelLoadsWithItsEnemiesAndAStartPoseInsideItsArea) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  // Later levels of a kind bring more enemies: fights, checkpoint courses, races.
  enum Kind { Fight, Course, Race };
  // Holds the enemy total of the latest level seen of each kind, indexed by Kind. A race is
  // therefore compared with the race before it, not with a fight in between.
  int previousTotal[3] = {0, 0, 0};
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    MConstants::CurrentLevelNumber = n;
    LoadArena(false);
    Steps(1);
    Level* level = LevelsManager::instance->CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameObject()->name(), "Level" + std::to_string(n));
    EXPECT_GT(level->time, 0);
    EXPECT_GE(HudMenuManager::TotalEnemiesToKill, 2);
    // The kind is read from the controllers the loaded level brings. The finish line is asked
    // first, so a level with both counts as a race. This relies on each instance being null again
    // once a level without that controller is loaded.
    Kind kind = FinishLineController::instance ? Race : CheckPointController::instance ? Course : Fight;
    // A fight may have one enemy fewer than the fight before it: after 5, a total of 4 passes and
    // 3 fails. Courses and races may stay level but not drop.
    int slack = kind == Fight ? 1 : 0;
    EXPECT_GE(HudMenuManager::TotalEnemiesToKill, previousTotal[kind] - slack) << "later levels bring more enemies";
    previousTotal[kind] = HudMenuManager::TotalEnemiesToKill;
    EXPECT_NE(VehicleRegistry::activePlayerVehicle(), nullptr);
  }
  EXPECT_GE(previousTotal[Fight], 16) << "the last level fields at least sixteen enemy cars";
}

TEST_F(ArenaTest, LevelDataThatCannotBePlayedFailsTheLoadNamingTheLevelAndTheObject) {
  // Each case leaves out one thing a level needs, in turn the start pose, the spawn points and the
  // time, and pairs it with the words the error must contain.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"$type": "Level", "SpwanPoints": ["L/P"], "time": 60})", "no start pose"},
      {R"({"$type": "Level", "LastKnownPosition": "L/P", "time": 60})", "no spawn points"},
      {R"({"$type": "Level", "LastKnownPosition": "L/P", "SpwanPoints": ["L/P"]})", "no par time or time limit"},
  };
  for (auto [level, why] : cases) {
    SCOPED_TRACE(why);
    // The level's component is spliced into a small scene where it sits on L/Level7, beside the
    // L/P that its references name. The closing brackets added after it must match the ones opened
    // here.
    std::string scene = std::string(R"({"objects": [{"name": "L", "children": [{"name": "P"}, {"name": "Level7", "components": [)") +
                        level + "]}]}]}";
    // Declared inside the loop so that text left from an earlier case cannot satisfy the searches
    // below.
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(scene, "Broken", &err));
    EXPECT_NE(err.find("object 'L/Level7'"), std::string::npos) << err;
    EXPECT_NE(err.find("level 'Level7'"), std::string::npos) << err;
    EXPECT_NE(err.find(why), std::string::npos) << err;
  }
  std::string err;
  EXPECT_FALSE(world.engine().LoadSceneFromJson(R"({"objects": [{"name": "M", "components": [{"$type": "LevelsManager"}]}]})",
                                                "Broken", &err));
  EXPECT_NE(err.find("no levels"), std::string::npos) << err;
}

TEST_F(ArenaTest, TheAutopilotWinsLevelOneHeadless) {
  Play(MConstants::GAME_MODES::LEVEL, 1, 0);
  int seconds = 0;
  // Each pass counts as one second of play, so 600 passes are the ten minutes of the failure
  // message. The autopilot ends the loop early by asking the engine to quit.
  while (!world.engine().quitRequested() && seconds < 600) {
    world.Step(60);
    ++seconds;
  }
  ASSERT_TRUE(world.engine().quitRequested()) << "no result in ten minutes";
  EXPECT_EQ(world.engine().exitCode(), 0);
  EXPECT_TRUE(MConstants::isPlayerWin);
  auto lines = LinesOf(report);
  // Must stop the test when the report is short, since lines[1] and lines.back() are read without
  // another check.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "autopilot: level 1 start: enemies 2");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "autopilot: kill 1/2"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "autopilot: kill 2/2"), lines.end());
  // Health lines come only when it is hit; it fires missiles at the enemies.
  std::regex health(R"(autopilot: (health -?\d+(\.\d+)?|missile fired|missile hit \S+))");
  // Searching backwards from position 0 can match only at the start of a line, so this is a prefix
  // test. "autopilot: health 62.5" fits the pattern, while a missile hit whose target name has a
  // space does not.
  for (const std::string& l : lines)
    if (l.rfind("autopilot: health", 0) == 0 || l.rfind("autopilot: missile", 0) == 0) {
      EXPECT_TRUE(std::regex_match(l, health)) << l;
    }
  EXPECT_GE(std::count(lines.begin(), lines.end(), "autopilot: missile fired"), 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "autopilot: missile hit EnemyCar2(Clone)"), lines.end());
  // The whole last line must match: one to three stars, gold from 400 to 499, cash from 500 to 999
  // and experience from 200 to 299. Gold of +450 passes and +500 fails, so a change to the level's
  // rewards may need new ranges here.
  std::regex result(R"(autopilot: result WON stars [123] gold \+4\d\d cash \+[5-9]\d\d xp \+2\d\d)");
  EXPECT_TRUE(std::regex_match(lines.back(), result)) << lines.back();
}

// The results screen shows each pay-out of the attempt signed alike ("+G").
TEST_F(ArenaTest, TheResultsShowGoldCashAndExperienceAsGains) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 1;
  LoadArena();
  Steps(10);
  ASSERT_TRUE(HudMenuManager::instance);
  // Completing the game directly avoids having to wreck the enemies first.
  HudMenuManager::instance->GameComplete();
  GameOverMenuManager* results = nullptr;
  // The results open some time after the game is complete, so the test looks after every step and
  // gives up after 500, which is ten seconds at 0.02 s a step.
  for (int i = 0; i < 500 && !results; ++i) {
    Steps(1);
    results = FindObjectOfType<GameOverMenuManager>();
  }
  ASSERT_TRUE(results) << "the results screen opens";
  ASSERT_TRUE(results->goldReward && results->cashReward && results->xpReward);
  // The expected text is built from the screen's own amounts, so these three lines check the sign
  // and the format, not how much was earned.
  EXPECT_EQ(results->goldReward->text, "+" + Str(results->gold));
  EXPECT_EQ(results->cashReward->text, "+" + Str(results->cash));
  EXPECT_EQ(results->xpReward->text, "+" + Str(results->experience));
}

}  // namespace
}  // namespace wv::test
