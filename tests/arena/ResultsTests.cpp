// The results screen and what it writes into the profile: pay-outs, stars,
// unlocks, the rank-up flag, the skip and the rating prompt; and its buttons.
#include <algorithm>

#include "SessionFixture.h"
#include "arena/Level.h"
#include "arena/PauseMenuManager.h"
#include "ads/AdsManager.h"
#include "ads/MobileAdsNetwork.h"
#include "adsdk/HouseAdService.h"
#include "core/Engine.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "profile/MConstants.h"

namespace wv::test {
namespace {

class Results : public SessionTest {
 protected:
  // Ends the level as won or lost and lets the results screen open.
  void Finish(bool won) {
    // A win needs the kill target met, so the target is lowered to one and a single kill decides
    // the level.
    if (won) {
      HudMenuManager::TotalEnemiesToKill = 1;
      hud()->EnemyKilled();
    } else {
      // Far more than the car's full health, so one hit decides the loss.
      hud()->doDamage(500);
    }
    Seconds(4.1);
    // A failed ASSERT leaves just this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(shown("Results")) << (won ? "won" : "lost");
  }
  // Levels count from 1 and the list from 0: level 3 is at index 2.
  int Stars(int level) const { return profile().StarsList->at(static_cast<size_t>(level - 1)); }
};

TEST_F(Results, PayOutsFallInTheirRangesForWinsAndLosses) {
  struct Range {
    // The starting values are an empty range: the first amount added is below lo and above hi, so
    // it replaces both. A hi of -1 lets a pay-out of 0 register too.
    int lo = 1 << 30, hi = -1;
    void Add(int v) { lo = std::min(lo, v), hi = std::max(hi, v); }
  };
  Range winGold, cash, xp, lossGold;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (bool won : {true, false}) {
      // Seeded before Boot, so each seed gives a repeatable session and a failure can be run
      // again.
      Random::InitState(seed);
      Boot();
      Finish(won);
      GameOverMenuManager* r = results();
      (won ? winGold : lossGold).Add(r->gold);
      cash.Add(r->cash);
      xp.Add(r->experience);
      // Leaves the arena, so that the next Boot starts from the menus and not from a finished
      // level.
      world.engine().LoadSceneNow("UIScene");
    }
  }
  EXPECT_GE(winGold.lo, 400);
  EXPECT_LE(winGold.hi, 499);
  // The bounds above would also hold for a constant pay-out. These two ask that 40 wins reach both
  // the bottom and the top of the range.
  EXPECT_LT(winGold.lo, 420);
  EXPECT_GT(winGold.hi, 480);
  // Both ends at 0 mean that no loss paid any gold. Cash and experience are gathered from wins and
  // losses together, so their ranges hold for both.
  EXPECT_EQ(lossGold.lo, 0);
  EXPECT_EQ(lossGold.hi, 0);
  EXPECT_GE(cash.lo, 500);
  EXPECT_LE(cash.hi, 999);
  EXPECT_GE(xp.lo, 200);
  EXPECT_LE(xp.hi, 299);
}

TEST_F(Results, TheProfileIsPaidOnceWhenTheScreenOpens) {
  Boot();
  int gold = profile().PlayerGold, cash = profile().PlayerCash, xp = profile().xpoints;
  Finish(true);
  EXPECT_EQ(profile().PlayerGold, gold + results()->gold);
  EXPECT_EQ(profile().PlayerCash, cash + results()->cash);
  EXPECT_EQ(profile().xpoints, xp + results()->experience);
  // The screen stays open for another 3 s, in which a payment repeated by its updates would show.
  Seconds(3);
  EXPECT_EQ(profile().PlayerGold, gold + results()->gold) << "paid once";
}

TEST_F(Results, ALostLevelInFreeDrivingPaysFiftyGoldAKill) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  Boot();
  hud()->EnemyKilled();
  hud()->EnemyKilled();
  hud()->EnemyKilled();
  Finish(false);
  // Three kills at 50 each.
  EXPECT_EQ(results()->gold, 150);
  EXPECT_TRUE(shown("Results/Failed"));
}

TEST_F(Results, StarsAreRecordedAgainstTheLevelPlayedOnlyWhenHigherAndOnlyForAWin) {
  Boot({.level = 3});
  profile().LastUnlockedLevel = 5;
  profile().currentSelectLevel = 1;  // selection and the level played can differ (a retry after an unlock)
  // Index 2 is level 3: it already holds two stars, so the three earned now must replace them.
  profile().StarsList->Set(2, 2);
  Seconds(10);  // 90% of the 100 s par left
  Finish(true);
  EXPECT_EQ(results()->stars, 3);
  EXPECT_EQ(Stars(3), 3);
  // Level 1 is the one selected, so a star here would mean the result was filed under the
  // selection.
  EXPECT_EQ(Stars(1), 0);
  world.engine().LoadSceneNow("UIScene");

  Boot({.level = 4});
  // Level 4 starts with one star, which the loss with its 0 must not overwrite.
  profile().StarsList->Set(3, 1);
  Finish(false);
  EXPECT_EQ(results()->stars, 0) << "a loss earns no stars";
  EXPECT_EQ(Stars(4), 1);
}

TEST_F(Results, WinningTheHighestUnlockedLevelUnlocksTheNextUpToTheLast) {
  const struct {
    int level, lastUnlocked;
    bool won;
    int unlockedAfter, selectedAfter;
  } cases[] = {
      {4, 4, true, 5, 5},     // the highest unlocked one: the next opens
      {2, 4, true, 4, 2},     // a lower one: nothing opens
      {4, 4, false, 4, 4},    // lost: nothing opens
      {16, 16, true, 16, 16}, // the last level: nothing past it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Boot({.level = c.level});
    profile().LastUnlockedLevel = c.lastUnlocked;
    profile().currentSelectLevel = c.level;
    // Marked as answered, so that the rating prompt stays out of these cases.
    profile().isRateUSDone = true;
    Finish(c.won);
    EXPECT_EQ(profile().LastUnlockedLevel, c.unlockedAfter);
    EXPECT_EQ(profile().currentSelectLevel, c.selectedAfter);
    world.engine().LoadSceneNow("UIScene");
  }
}

TEST_F(Results, TheRatingPromptFollowsUnlocksThatSelectEveryThirdLevelUntilThePlayerAnswers) {
  // Winning the highest unlocked level n selects n + 1, and the prompt comes when that divides by
  // 3: level 2 selects 3 and prompts, level 3 selects 4 and does not, level 14 selects 15 and
  // does. The second case of level 5 differs in the answer already given.
  const struct {
    int level;
    bool rated, prompt;
  } cases[] = {{2, false, true}, {3, false, false}, {5, false, true}, {5, true, false}, {14, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Boot({.level = c.level});
    profile().LastUnlockedLevel = c.level;
    profile().currentSelectLevel = c.level;
    profile().isRateUSDone = c.rated;
    Finish(true);
    EXPECT_EQ(shown("Results/RateUs"), c.prompt);
    world.engine().LoadSceneNow("UIScene");
  }
}

TEST_F(Results, TheRankUpFlagGoesUpOnceExperiencePassesFiveHundredTimesTheRank) {
  // The new total exactly at rank x 500 and one over it (the test is strict), with the
  // experience paid known from the seed: the screen draws the cash, then the experience.
  for (int over : {0, 1}) {
    Boot();
    // A static flag outlives the scene, so the previous round's value has to be cleared.
    MainMenuManager::isRankUp = false;
    Random::InitState(9);
    // The result is dropped: the call moves the generator past the cash draw, so that the next one
    // gives the experience.
    Random::Range(500, 1000);
    int xpDraw = Random::Range(200, 300);
    profile().Rank = 1;
    // With a draw of 240, say, the start is 260 or 261 and the total 500 or 501; only the second
    // is above 1 x 500.
    profile().xpoints = 500 - xpDraw + over;
    // The same seed again, set after Boot, so that the results screen repeats the draws rehearsed
    // above.
    Random::InitState(9);
    Finish(true);
    // Confirms that the rehearsal matched. If the order of the draws changes, this fails first and
    // explains the totals below.
    EXPECT_EQ(results()->experience, xpDraw);
    EXPECT_EQ(profile().xpoints, 500 + over);
    EXPECT_EQ(MainMenuManager::isRankUp, over == 1) << profile().xpoints << " experience at rank 1";
    world.engine().LoadSceneNow("UIScene");
  }
}

TEST_F(Results, NextLevelPlaysTheFollowingUnlockedLevelAndTheSelectionFollowsIt) {
  Boot({.level = 2});
  // Well above the level played, so the win unlocks nothing and the selection stays at 2 until
  // NextLevel moves it.
  profile().LastUnlockedLevel = 6;
  profile().currentSelectLevel = 2;
  Finish(true);
  EXPECT_TRUE(shown("Results/Next"));
  results()->NextLevel();
  world.Step(2, 0.02);
  EXPECT_EQ(MConstants::CurrentLevelNumber, 3);
  EXPECT_EQ(profile().currentSelectLevel, 3);
  ASSERT_NE(hud(), nullptr);
  EXPECT_FALSE(MConstants::isGameOver) << "a fresh attempt";
  EXPECT_EQ(hud()->TotalEnemiesKilled, 0);
}

TEST_F(Results, NextLevelGoesNoFurtherThanTheLastUnlockedOrTheLastLevel) {
  for (int level : {5, 16}) {
    SCOPED_TRACE(level);
    Boot({.level = level});
    profile().LastUnlockedLevel = level;
    profile().currentSelectLevel = level;
    // Lost on purpose: a win at level 5 would unlock level 6 and give NextLevel somewhere to go.
    Finish(false);
    EXPECT_FALSE(shown("Results/Next"));
    results()->NextLevel();  // a retry
    world.Step(2, 0.02);
    EXPECT_EQ(MConstants::CurrentLevelNumber, level);
    world.engine().LoadSceneNow("UIScene");
  }
}

TEST_F(Results, ASkipIsOfferedAfterALossOfTheHighestUnlockedLevelForFiveHundredGold) {
  const struct {
    int level, lastUnlocked, gold;
    bool won, offered;
  } cases[] = {
      {4, 4, 500, false, true},    // exactly the price
      {4, 4, 499, false, false},   // short of it
      {4, 4, 900, true, false},    // won
      {3, 4, 900, false, false},   // not the highest unlocked
      {16, 16, 900, false, false}, // nothing to skip to
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Boot({.level = c.level});
    profile().LastUnlockedLevel = c.lastUnlocked;
    // A loss in this mode pays no gold, so 499 is still one short when the screen decides on the
    // offer.
    profile().PlayerGold = c.gold;
    Finish(c.won);
    EXPECT_EQ(shown("Results/Skip"), c.offered);
    world.engine().LoadSceneNow("UIScene");
  }
}

TEST_F(Results, ConfirmingTheSkipPaysUnlocksAndPlaysTheNextLevel) {
  Boot({.level = 4});
  profile().LastUnlockedLevel = 4;
  profile().currentSelectLevel = 4;
  profile().PlayerGold = 500;
  Finish(false);
  ASSERT_TRUE(shown("Results/Skip"));
  // The first click just opens the question; the payment and the unlock come with the yes.
  results()->skipButtonClick();
  EXPECT_TRUE(shown("Results/SkipUI"));
  results()->skipLevelYesClick();
  EXPECT_EQ(profile().PlayerGold, 0);
  EXPECT_EQ(profile().LastUnlockedLevel, 5);
  EXPECT_EQ(profile().currentSelectLevel, 5);
  // The number changes within the click, while the level itself is there after the steps below.
  EXPECT_EQ(MConstants::CurrentLevelNumber, 5);
  world.Step(2, 0.02);
  EXPECT_EQ(levels()->CurrentLevel()->gameObject()->name(), "Level5");
}

TEST_F(Results, TheLastLevelCannotBeSkipped) {
  Boot({.level = 16});
  profile().LastUnlockedLevel = 16;
  profile().currentSelectLevel = 16;
  profile().PlayerGold = 2000;
  Finish(false);
  // Called directly, although no skip is offered here: the handler itself has to refuse the last
  // level, whatever the button shows.
  results()->skipLevelYesClick();
  EXPECT_EQ(profile().PlayerGold, 2000);
  EXPECT_EQ(profile().LastUnlockedLevel, 16);
  EXPECT_EQ(profile().currentSelectLevel, 16);
  EXPECT_EQ(MConstants::CurrentLevelNumber, 16);
}

TEST_F(Results, ALevelNumberPastTheLastPlaysTheLastLevel) {
  Boot({.level = 17});
  EXPECT_EQ(MConstants::CurrentLevelNumber, 16) << "lowered when the car spawns";
  EXPECT_EQ(levels()->CurrentLevel()->gameObject()->name(), "Level16");
}

TEST_F(Results, GarageGoesBackToTheMenusWhichOpenTheGarage) {
  Boot();
  Finish(true);
  results()->Continue();
  world.Step(2, 0.02);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "UIScene");
  // The flag is static, which is how the request survives the change of scene.
  EXPECT_TRUE(MainMenuManager::isGoToGrage);
}

// 75.36 s is 1 minute, 15 seconds and 36 hundredths. Patterns without a minutes part give the
// seconds within the minute, 15 and not 75. Fractions are cut, not rounded: one digit of .36 is 3.
// A pattern that is not known gives "error".
TEST(FloatToTime, FormatsSecondsByThePatternsName) {
  const std::pair<const char*, const char*> cases[] = {
      {"#0:00.00", "1:15.36"}, {"00.0", "15:3"}, {"#0.0", "15:3"}, {"00.00", "15:36"}, {"00.000", "15:360"},
      {"#00:00", "01:15"}, {"#0:00", "1:15"}, {"0:00.0", "1:15.3"}, {"0:00.000", "1:15.360"}, {"mm:ss", "error"}};
  for (auto [format, text] : cases) EXPECT_EQ(GameOverMenuManager::FloatToTime(75.36f, format), text) << format;
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(Results, TheArenaReportsLevelCompletionRetriesAndExitsByTheCatalogue) {
  Boot({.level = 3});
  Finish(true);
  results()->Retry();
  world.Step(2, 0.02);
  Finish(false);
  results()->Continue();
  world.Step(2, 0.02);
  // The whole list is compared, so an extra event or another order fails too. The retry's
  // level_start still carries "Won", the outcome of the attempt before it.
  EXPECT_EQ(Sent(), (std::vector<std::string>{R"(level_complete {"WinOrLoose":"Won","level_index":"3"})",
                                              R"(level_start {"WinOrLoose":"Won","level_index":"3"})",
                                              "GameOverExit {}"}))
      << "a lost level reports no completion";
}

TEST_F(SessionTest, ThePauseMenuReportsResumeRetryAndExit) {
  Boot();
  SceneObject* pause = SceneObject::Find("Hud")->transform()->Find("Pause")->gameObject();
  PlayerCarSpawner::instance->PauseGame();
  pause->GetComponent<PauseMenuManager>()->Resume();
  PlayerCarSpawner::instance->PauseGame();
  pause->GetComponent<PauseMenuManager>()->Retry();
  world.Step(2, 0.02);
  PlayerCarSpawner::instance->PauseGame();
  // Looked up again, because the retry loaded the scene anew and the earlier pointer belongs to
  // the old one.
  SceneObject::Find("Hud")->transform()->Find("Pause")->gameObject()->GetComponent<PauseMenuManager>()->Continue();
  world.Step(2, 0.02);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"PauseResume {}", "PauseRetry {}", "PauseExit {}"}));
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// A missing network, view or banner object counts as not shown, so this can be asked at any time.
// activeInHierarchy also takes in a parent that is switched off.
bool BannerShown() {
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  SceneObject* b = n && n->bannerView ? n->bannerView->bannerObject() : nullptr;
  return b && b->activeInHierarchy();
}

TEST_F(Results, TheArenaShowsItsAdvertsAtTheStartThePauseAndTheResults) {
  Boot({.ads = true});
  EXPECT_TRUE(BannerShown()) << "the banner comes up with the player's car";
  PlayerCarSpawner::instance->PauseGame();
  EXPECT_TRUE(HouseAdService::Get()->isShowing()) << "the pause advert";
  world.Step(300, 0.02);  // it plays out
  SceneObject::Find("Hud")->transform()->Find("Pause")->gameObject()->GetComponent<PauseMenuManager>()->Resume();
  ASSERT_FALSE(HouseAdService::Get()->isShowing());
  world.Step(100, 0.02);  // a fresh interstitial loads
  // Read after the pause advert, so that the difference below counts just the one from the
  // results.
  int count = AdsManager::count;
  Finish(true);
  // The results first announce their advert for a second, then play it.
  GameOverMenuManager* r = results();
  EXPECT_TRUE(r->ViewAdvertisment && r->ViewAdvertisment->activeSelf());
  EXPECT_FALSE(BannerShown()) << "the results take the banner away";
  Seconds(1.1);
  EXPECT_TRUE(HouseAdService::Get()->isShowing());
  EXPECT_EQ(AdsManager::count, count + 1);
}

}  // namespace
}  // namespace wv::test
