// The menu's adverts with the real ad manager on the house-ad backend: the
// garage's free-gold video and the congratulations reward, the level unlock
// video, the menu advert of the mode panel, the failure and skip paths, and
// the test-device switch.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ads/AdsManager.h"
#include "adsdk/HouseAdService.h"
#include "core/Application.h"
#include "core/Text.h"

namespace wv::test {
namespace {

const std::string kDialogs = "Canvas/Dialogs/", kLevels = "Canvas/Panels/Arenas/Levels/";

class Adverts : public MenuScene {
 protected:
  // Adverts are filled from the start; `outcome` is how rewarded videos end.
  void Start(HouseAdOutcome outcome = HouseAdOutcome::Finished) {
    FillAdverts(true, outcome);
    MenuScene::SetUp();
    Wait(0.8f);  // the adverts asked for at start have loaded
    ASSERT_NE(AdsManager::instance, nullptr);
  }
  void SetUp() override {}
  bool AdvertPlaying() { return HouseAdService::Get()->isShowing(); }
  void PlayOut() {
    for (int i = 0; i < 300 && AdvertPlaying(); ++i) world.Step();
    world.Step(2);
  }
};

TEST_F(Adverts, TheGaragesVideoOpensTheCongratulationsWhoseCollectPaysTheGold) {
  Start();
  Click("Canvas/Panels/MainMenu/Play");
  int gold = profile().PlayerGold;
  AdsManager::isUnLockLevel = true;  // left over: the garage's video clears it
  Click("Canvas/Panels/Garage/FreeGold");
  EXPECT_FALSE(AdsManager::isUnLockLevel);
  EXPECT_TRUE(AdvertPlaying());
  EXPECT_EQ(Events().back(), R"(ShowRewardedAdd {"Positon":"Garage"})");
  PlayOut();
  ASSERT_TRUE(Shown(kDialogs + "Congrats"));
  EXPECT_EQ(profile().PlayerGold, gold);  // paid only on collect
  Click(kDialogs + "Congrats/Box/Collect");
  EXPECT_EQ(profile().PlayerGold, gold + 50);
  EXPECT_EQ(Saved().PlayerGold, gold + 50);
}

TEST_F(Adverts, WithoutAVideoTheNoVideoDialogOpensAndNothingIsPaid) {
  FillAdverts(false);
  MenuScene::SetUp();
  Wait(0.8f);
  int gold = profile().PlayerGold;
  Click("Canvas/Panels/MainMenu/FreeGold");
  Click(kDialogs + "FreeGold/Box/Watch");
  EXPECT_TRUE(Shown(kDialogs + "NoVideo"));
  Click(kDialogs + "NoVideo/Box/Ok");
  EXPECT_FALSE(menu().isSubMenuVisible);
  EXPECT_EQ(profile().PlayerGold, gold);
}

TEST_F(Adverts, ASkippedVideoPaysNothing) {
  Start(HouseAdOutcome::Skipped);
  int gold = profile().PlayerGold;
  Click("Canvas/Panels/MainMenu/FreeGold");
  Click(kDialogs + "FreeGold/Box/Watch");
  PlayOut();
  EXPECT_FALSE(Shown(kDialogs + "Congrats"));
  EXPECT_EQ(profile().PlayerGold, gold);
  EXPECT_TRUE(world.log().Contains("Video was skipped."));
}

TEST_F(Adverts, AFailedLevelUnlockVideoLeavesTheLevelLocked) {
  Start(HouseAdOutcome::Failed);
  profile().LastUnlockedLevel = 3;
  menu().showMenu(MenuNames::ENVIORNMENT_SELECTION);
  Click(kLevels + "Level4/FreeLock");
  Click(kDialogs + "LevelUnlock/Box/Watch");
  PlayOut();
  EXPECT_EQ(profile().LastUnlockedLevel, 3);
  EXPECT_TRUE(world.log().Contains("Video failed to show."));
}

TEST_F(Adverts, TheNextLevelOffersAVideoUnlockThatOpensIt) {
  Start();
  profile().LastUnlockedLevel = 3;
  profile().currentSelectLevel = 2;
  Click("Canvas/Panels/MainMenu/Play");
  Click("Canvas/Panels/Garage/Play");
  Wait(1.0f);  // the mode panel's menu advert comes and goes first
  PlayOut();
  Click("Canvas/Panels/Modes/Levels");
  EXPECT_TRUE(Shown(kLevels + "Level4/FreeLock"));  // a video is ready: the free-unlock look
  EXPECT_FALSE(Shown(kLevels + "Level4/Lock"));
  EXPECT_TRUE(Shown(kLevels + "Level5/Lock"));
  Click(kLevels + "Level4/FreeLock");
  ASSERT_TRUE(Shown(kDialogs + "LevelUnlock"));
  Click(kDialogs + "LevelUnlock/Box/Watch");
  EXPECT_TRUE(AdsManager::isUnLockLevel);
  EXPECT_FALSE(AdsManager::isRevive);
  EXPECT_TRUE(AdvertPlaying());
  PlayOut();
  EXPECT_EQ(profile().LastUnlockedLevel, 4);
  EXPECT_EQ(profile().currentSelectLevel, 3);
  EXPECT_EQ(Saved().LastUnlockedLevel, 4);
  EXPECT_FALSE(AdsManager::isUnLockLevel);
  EXPECT_TRUE(Shown(kLevels + "Level4/Button"));
  EXPECT_FALSE(Shown(kDialogs + "Congrats"));  // the unlock was the reward
}

TEST_F(Adverts, TheModePanelShowsTheMenuAdvertBehindTheViewingDialog) {
  Start();
  Click("Canvas/Panels/MainMenu/Play");
  Click("Canvas/Panels/Garage/Play");
  EXPECT_TRUE(Shown(kDialogs + "ViewingAd"));
  EXPECT_FALSE(AdvertPlaying());
  Wait(0.6f);
  EXPECT_TRUE(AdvertPlaying());
  EXPECT_FALSE(menu().isSubMenuVisible);
  PlayOut();
  EXPECT_TRUE(Shown("Canvas/Panels/Modes"));
}

TEST_F(Adverts, ATestDeviceInAnyLetterCaseSwitchesTheAdvertsOff) {
  std::string id = Application::deviceUniqueIdentifier();
  if (id.empty()) GTEST_SKIP() << "this machine has no machine id";
  Start();
  EXPECT_TRUE(world.log().ContainsExact("Device id" + id));
  // The check runs each time the menu is enabled.
  auto enableAgain = [&] {
    menu().gameObject()->SetActive(false);
    menu().gameObject()->SetActive(true);
  };
  menu().deviceIDSlist = {"not-this-one"};
  enableAgain();
  EXPECT_FALSE(AdsManager::instance->testMode);
  menu().deviceIDSlist = {"not-this-one", ToUpper(id)};
  enableAgain();
  EXPECT_TRUE(AdsManager::instance->testMode);
}

}  // namespace
}  // namespace wv::test
