// Mode, arena and level selection on the real menu scene, into the arena
// stand-in and back through its back control.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menus/LevelSelectionMenuManager.h"
#include "menus/Loading.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"
#include "ui/Image.h"

namespace wv::test {
namespace {

// kLevels is built from kArenas, which works because the names in one declaration are initialised
// from left to right.
const std::string kModes = "Canvas/Panels/Modes/", kArenas = "Canvas/Panels/Arenas/", kLevels = kArenas + "Levels/",
                  kDialogs = "Canvas/Dialogs/";
using GM = MConstants::GAME_MODES;

class Selection : public MenuScene {
 protected:
  void OpenModes() {
    Click("Canvas/Panels/MainMenu/Play");
    Click("Canvas/Panels/Garage/Play");
    // A failed ASSERT in a helper ends the helper, not the test that called it; the test goes on
    // and fails further down as well.
    ASSERT_TRUE(Shown("Canvas/Panels/Modes"));
  }
  void OpenLevels() {
    OpenModes();
    Click(kModes + "Levels");
    ASSERT_TRUE(Shown("Canvas/Panels/Arenas"));
  }
  // Steps until the arena stand-in is the active scene; records the loading bar on the way.
  bool WaitForArena(std::vector<float>* bar = nullptr) {
    // Gives up after 30 frames, so a load that never finishes makes the result false instead of
    // hanging the run.
    for (int i = 0; i < 30 && !ActiveScene("WhirlPoolDerby"); ++i) {
      // The menu's instance is checked before its dialog is looked up, as the menu goes away when
      // the arena takes over. A sample is taken before each step while the dialog shows.
      if (bar && MainMenuManager::Instance && Shown(kDialogs + "Loading"))
        bar->push_back(Get<Image>(kDialogs + "Loading/Fill")->fillAmount);
      world.Step();
    }
    return ActiveScene("WhirlPoolDerby");
  }
  // Which look of a level button shows: "normal", "current", "lock" or "free".
  std::string Look(int level) {
    std::string at = kLevels + "Level" + std::to_string(level) + "/";
    std::string out;
    // Looks that show together are joined with "+", such as "normal+lock", so a button with two
    // looks fails a comparison with either one. A button with no look gives an empty string.
    for (auto [child, name] : {std::pair{"Button", "normal"}, {"ButtonCurrent", "current"}, {"Lock", "lock"},
                               {"FreeLock", "free"}})
      if (Shown(at + child)) out += (out.empty() ? "" : "+") + std::string(name);
    return out;
  }
  std::string Stars(int level) {
    std::string out;
    // Stars are numbered 0 to 2 while levels start at 1. A level with two stars gives "**.".
    for (int s = 0; s < 3; ++s)
      out += SpriteOf(kLevels + "Level" + std::to_string(level) + "/Star" + std::to_string(s)) == "ui/star_on" ? "*"
                                                                                                               : ".";
    return out;
  }
};

TEST_F(Selection, GatedModesShowTheirLevelAndOpenRankInfoUntilReached) {
  profile().LastUnlockedLevel = 4;  // free ride needs 3, tricks 5
  OpenModes();
  EXPECT_FALSE(Shown(kModes + "FreeRide/Locked"));
  EXPECT_TRUE(Shown(kModes + "Tricks/Locked"));
  EXPECT_EQ(TextOf(kModes + "Tricks/Locked/Level"), "LEVEL 5");

  Click(kModes + "Tricks");
  EXPECT_TRUE(Shown(kDialogs + "RankInfo"));
  EXPECT_EQ(TextOf(kDialogs + "RankInfo/Box/Need"), "5");
  EXPECT_EQ(TextOf(kDialogs + "RankInfo/Box/Have"), "4");
  // A refused click must leave the game mode alone, or the next arena would start in a mode the
  // player has not reached.
  EXPECT_EQ(MConstants::CurrentGameMode, GM::LEVEL);  // unchanged
  Click(kDialogs + "RankInfo/Box/Ok");
  EXPECT_EQ(Events().back(), R"(SelectMode {"GameMode":"4"})");  // sent for a locked mode too

  // The level is lowered while the scene is open. The modes panel has to be left and opened again
  // for its locks to be brought up to date.
  profile().LastUnlockedLevel = 2;
  menu().showMenu(MenuNames::MAIN_MENU);
  menu().showMenu(MenuNames::MODE_SELCT_MENU);  // the locks follow on each opening
  EXPECT_TRUE(Shown(kModes + "FreeRide/Locked"));
  EXPECT_EQ(TextOf(kModes + "FreeRide/Locked/Level"), "LEVEL 3");
  Click(kModes + "FreeRide");
  EXPECT_TRUE(Shown(kDialogs + "RankInfo"));
  EXPECT_EQ(TextOf(kDialogs + "RankInfo/Box/Need"), "3");
  EXPECT_EQ(TextOf(kDialogs + "RankInfo/Box/Have"), "2");
}

TEST_F(Selection, ModesSetTheGameModeAndOpenTheirPanelOrTheArena) {
  // Exactly the level that tricks asks for: the gate opens on reaching 5, not on passing it.
  profile().LastUnlockedLevel = 5;
  OpenModes();
  EXPECT_FALSE(Shown(kModes + "Tricks/Locked"));
  Click(kModes + "Online");
  EXPECT_EQ(MConstants::CurrentGameMode, GM::MULTI_PLAYER);
  EXPECT_TRUE(Shown("Canvas/Panels/OnlineModes"));
  Back();
  Click(kModes + "Levels");
  EXPECT_EQ(MConstants::CurrentGameMode, GM::LEVEL);
  EXPECT_TRUE(Shown("Canvas/Panels/Arenas"));
  Back();

  // Tricks has no panel of its own. The click opens the loading dialog and starts the arena
  // directly.
  Click(kModes + "Tricks");
  EXPECT_EQ(MConstants::CurrentGameMode, GM::TRICKS);
  EXPECT_TRUE(Shown(kDialogs + "Loading"));
  Loading* loading = Get<Loading>(kDialogs + "Loading");
  // following() is the scene load that the dialog tracks. It must exist before its scene name is
  // read.
  ASSERT_TRUE(loading->following());
  EXPECT_EQ(loading->following()->sceneName(), "WhirlPoolDerby");
  std::vector<float> bar;
  ASSERT_TRUE(WaitForArena(&bar));
  ASSERT_FALSE(bar.empty());
  EXPECT_GT(bar.back(), 0.0f);  // the bar followed the load
  // The samples may repeat but must never fall, so the bar does not jump backwards during the
  // load.
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_EQ(Events().back(), R"(SelectMode {"GameMode":"4"})");
}

TEST_F(Selection, LevelButtonsShowLocksStarsAndTheSelectedLevel) {
  profile().LastUnlockedLevel = 3;
  profile().currentSelectLevel = 2;
  // StarsList counts from 0, so index 1 is level 2, which gets two stars, and index 0 is level 1,
  // which gets three.
  profile().StarsList->Set(1, 2);
  profile().StarsList->Set(0, 3);
  OpenLevels();
  EXPECT_EQ(MConstants::CurrentLevelNumber, 2);  // set when the panel opens
  EXPECT_EQ(Look(1), "normal");
  // With levels 1 to 3 unlocked and 2 selected, level 2 takes the "current" look instead of
  // "normal", not in addition to it.
  EXPECT_EQ(Look(2), "current");
  EXPECT_EQ(Look(3), "normal");
  EXPECT_EQ(Look(4), "lock");  // no video to offer: the plain lock
  for (int level = 5; level <= 16; ++level) EXPECT_EQ(Look(level), "lock") << level;
  EXPECT_EQ(Stars(1), "***");
  EXPECT_EQ(Stars(2), "**.");
  EXPECT_EQ(Stars(3), "...");
  EXPECT_EQ(TextOf(kLevels + "Level16/Number"), "16");
}

TEST_F(Selection, LevelClicksStartTheLevelOfferTheNextOneOrDoNothing) {
  profile().LastUnlockedLevel = 3;
  profile().currentSelectLevel = 3;
  profile().CurrentEnvironment = 2;
  OpenLevels();
  // Level 3 is the last one unlocked. Level 5 is two beyond it and its lock does nothing, while
  // level 4, the next in line, offers the unlock dialog.
  Click(kLevels + "Level5/Lock");
  EXPECT_FALSE(menu().isSubMenuVisible);
  Click(kLevels + "Level4/Lock");
  EXPECT_TRUE(Shown(kDialogs + "LevelUnlock"));
  // Closes the dialog so that it does not take the click on level 2 below.
  Click(kDialogs + "LevelUnlock/Box/Cancel");

  Click(kLevels + "Level2/Button");
  EXPECT_EQ(profile().currentSelectLevel, 2);
  EXPECT_EQ(MConstants::CurrentLevelNumber, 2);
  // The profile started on arena 2. Starting this level moves it to arena 1.
  EXPECT_EQ(profile().CurrentEnvironment, 1);
  EXPECT_TRUE(Shown(kDialogs + "Loading"));
  EXPECT_EQ(Events().back(), R"(level_start {"level_index":"2"})");
  ASSERT_TRUE(WaitForArena());
  EXPECT_EQ(MConstants::CurrentGameMode, GM::LEVEL);

  // The arena's back control returns to the menu scene.
  Back();
  world.Step(2);
  EXPECT_TRUE(ActiveScene("UIScene"));
  ASSERT_NE(MainMenuManager::Instance, nullptr);
  // The return lands on the main panel, not on the level list from which the arena was started.
  EXPECT_EQ(menu().currentMenuName, MenuNames::MAIN_MENU);
}

TEST_F(Selection, AVideoUnlockOpensTheNextLevelAndSelectsOneMore) {
  profile().LastUnlockedLevel = 3;
  profile().currentSelectLevel = 2;
  OpenLevels();
  ASSERT_NE(LevelSelectionMenuManager::Instance, nullptr);
  LevelSelectionMenuManager::Instance->UnlockLevel();  // what a finished rewarded video calls
  EXPECT_EQ(profile().LastUnlockedLevel, 4);
  // The selection moves on by one from where it was, 2 to 3. It does not jump to level 4, which
  // has just been unlocked.
  EXPECT_EQ(profile().currentSelectLevel, 3);
  EXPECT_EQ(MConstants::CurrentLevelNumber, 3);
  EXPECT_EQ(Saved().LastUnlockedLevel, 4);
  // The buttons change while the panel stays open, without entering it again.
  EXPECT_EQ(Look(3), "current");
  EXPECT_EQ(Look(4), "normal");
  EXPECT_EQ(Look(5), "lock");
}

TEST_F(Selection, ArenasUnlockWithExactGoldAndLoadAtOnce) {
  // Arenas are numbered from 1, so arena 2 is index 1 of envioronmentList further down. This is a
  // reference into the live profile: the price set here is the one the panel shows, and isLocked
  // is read through it again after the purchase.
  PlayerEnvironment& scrapyard = *EnvironmentRecord(profile(), 2);
  ASSERT_TRUE(scrapyard.isLocked);
  scrapyard.UnlockPrice = 2500;
  profile().PlayerGold = 2499;
  OpenLevels();
  EXPECT_FALSE(Shown(kArenas + "Arena1/Locked"));
  EXPECT_TRUE(Shown(kArenas + "Arena2/Locked"));
  EXPECT_EQ(TextOf(kArenas + "Arena2/Locked/Price"), "2500");

  Click(kArenas + "Arena2");
  // The clicked arena is recorded as the current one even though it is still locked and cannot be
  // paid for.
  EXPECT_EQ(profile().CurrentEnvironment, 2);
  ASSERT_TRUE(Shown(kDialogs + "OutOfCash"));
  // Need is the amount missing, not the price: 2500 - 2499 = 1.
  EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Need"), "1");
  EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Have"), "2499");
  Click(kDialogs + "OutOfCash/Box/Ok");

  // Gold equal to the price is enough, and paying it leaves exactly 0.
  profile().PlayerGold = 2500;
  Click(kArenas + "Arena2");
  ASSERT_TRUE(Shown(kDialogs + "ArenaUnlock"));
  EXPECT_EQ(TextOf(kDialogs + "ArenaUnlock/Box/Amount"), "2500");
  Click(kDialogs + "ArenaUnlock/Box/Confirm");
  EXPECT_TRUE(ActiveScene("WhirlPoolDerby"));  // a plain load: the arena is there by the next frame
  EXPECT_EQ(profile().PlayerGold, 0);
  EXPECT_FALSE(scrapyard.isLocked);
  PlayerDataSerializeable saved = Saved();
  EXPECT_EQ(saved.PlayerGold, 0);
  EXPECT_FALSE((*saved.envioronmentList)[1]->isLocked);
  std::vector<std::string> events = Events();
  // Guards the index below: size() is unsigned, so size() - 2 on a shorter list would wrap to a
  // huge number.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], R"(SelectEnviroment {"Enviroment":"2"})");
  EXPECT_EQ(events.back(), R"(UnlockEnviroment {"Enviroment":"2"})");
}

}  // namespace
}  // namespace wv::test
