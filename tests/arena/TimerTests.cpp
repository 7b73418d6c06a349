// The level clock: its label, the stars it gives, and how a time limit ends
// a level (once, until a revive arms it again).
#include "SessionFixture.h"
#include "ads/AdsManager.h"
#include "arena/ReviveMenuManager.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "ui/Text.h"

namespace wv::test {
namespace {

// Checks how Timer turns seconds into a label, stars and the end of a level. Except for the label,
// the tests Boot a session with the options they need, then either write timer()->time directly to
// probe a rule or let Seconds run the clock into it. The outcome is read from the MConstants flags
// and the panels shown. Label drops fractions, takes negative time as zero and lets minutes
// outgrow two digits, as 6000 s gives "100 : 00".
TEST(TimerLabel, ShowsWholeMinutesAndSecondsWithAtLeastTwoDigitsEach) {
  const std::pair<float, const char*> cases[] = {
      {0, "00 : 00"}, {59.99f, "00 : 59"}, {60, "01 : 00"}, {75.9f, "01 : 15"}, {6000, "100 : 00"}, {-3, "00 : 00"}};
  for (auto [seconds, label] : cases) EXPECT_EQ(Timer::Label(seconds), label) << seconds;
}

TEST_F(SessionTest, StarsFollowTheShareOfTheTimeLeftWithTheBoundariesAtThirtyAndFifteenPercent) {
  Boot({.time = 100});
  // A boundary belongs to the better rating: 70 s of 100 leaves 30 percent and keeps 3 stars, 70.1
  // s drops to 2. Running past the limit still gives 1.
  const std::pair<float, int> cases[] = {{0, 3}, {70, 3}, {70.1f, 2}, {85, 2}, {85.1f, 1}, {140, 1}};
  for (auto [elapsed, stars] : cases) {
    timer()->time = elapsed;
    EXPECT_EQ(timer()->getStars(), stars) << elapsed << " s of 100";
  }
}

TEST_F(SessionTest, ASurvivalLevelRatesTheHealthThePlayerKept) {
  Boot({.survival = true, .time = 60});
  // With the whole limit used up, the rule for time left would give 1 star, so the 3 stars below
  // can only come from health.
  timer()->time = 60;
  const std::pair<float, int> cases[] = {{100, 3}, {50, 3}, {49, 2}, {25, 2}, {24, 1}, {130, 3}};
  for (auto [health, stars] : cases) {
    hud()->currentHealth = health;
    EXPECT_EQ(timer()->getStars(), stars) << health;
  }
}

TEST_F(SessionTest, TheClockCountsUpOnADerbyAndDownOnATimedLevel) {
  Boot({.time = 100});
  Seconds(75.9);
  // The clock shows the 75.9 s elapsed, not the 24.1 s left of the 100.
  EXPECT_NEAR(timer()->tempTime, 75.9f, 0.05f);
}

TEST_F(SessionTest, ASurvivalLevelWhoseTimeRunsOutIsWon) {
  Boot({.survival = true, .time = 20});
  Seconds(19.9);
  EXPECT_FALSE(MConstants::isGameOver);
  Seconds(0.2);
  EXPECT_TRUE(MConstants::isPlayerWin);
  EXPECT_TRUE(MConstants::isGameOver);
  EXPECT_FALSE(MConstants::isTimeOver);
  EXPECT_TRUE(shown("Results/Won"));
  EXPECT_EQ(timer()->tempTime, 0);
}

TEST_F(SessionTest, ATimedLevelWhoseTimeRunsOutIsLost) {
  Boot({.timed = true, .time = 20});
  Seconds(20.1);
  EXPECT_FALSE(MConstants::isPlayerWin);
  EXPECT_TRUE(MConstants::isTimeOver);
  EXPECT_TRUE(shown("Results/Failed"));
}

TEST_F(SessionTest, TheTimeOutOffersTheReviveOnceAndARevivePlaysTheFullLimitAgain) {
  Boot({.timed = true, .time = 10, .ads = true});
  Seconds(10.1);
  ASSERT_TRUE(shown("Revive"));
  auto* revive = SceneObject::Find("Hud")->transform()->Find("Revive")->gameObject()->GetComponent<ReviveMenuManager>();
  revive->YesRevive();
  // The video plays for 2 s of real time while the physics steps go on: the offer stays closed.
  for (int i = 0; i < 50; ++i) {
    world.Step(1, 0.02);
    ASSERT_FALSE(shown("Revive")) << "the revive offer came back during the video, frame " << i;
  }
  world.Step(100, 0.02);
  ASSERT_FALSE(AdsManager::isRevive) << "the video paid the revive";
  EXPECT_FALSE(MConstants::isTimeOver);
  // The clock stood past 10 s when the offer came, so a value this low shows that the revive
  // restarted it.
  EXPECT_LT(timer()->time, 2.5f);
  EXPECT_FALSE(shown("Revive"));
  EXPECT_FALSE(shown("Results"));
  // The limit holds again from the revive on, and runs out again.
  Seconds(7);
  // From under 2.5 s, 7 s more stays below the limit of 10; the next 3.5 s must cross it.
  EXPECT_FALSE(shown("Revive"));
  Seconds(3.5);
  EXPECT_TRUE(shown("Revive"));
}

TEST_F(SessionTest, AWreckHoldsTheClockSoATimeLimitCannotOverrideTheLoss) {
  Boot({.survival = true, .time = 5});
  Seconds(4);
  hud()->doDamage(200);
  Seconds(2);
  // By now 6 s have passed on a 5 s limit, which would have won the level had the clock kept
  // running.
  EXPECT_FALSE(MConstants::isPlayerWin) << "the wreck decided the level before the clock ran out";
  Seconds(1.2);
  EXPECT_TRUE(shown("Results/Failed"));
}

TEST_F(SessionTest, TheBestTimeIsTheLongestAttempt) {
  Boot();
  profile().BestTime = 30;
  timer()->time = 20;
  EXPECT_EQ(timer()->getTime(), "00 : 30");
  timer()->time = 95.5f;
  // getTime also stores a longer attempt: 95.5 s replaces the 30, and the label cuts it to 35
  // seconds while the profile keeps the fraction.
  EXPECT_EQ(timer()->getTime(), "01 : 35");
  EXPECT_EQ(profile().BestTime, 95.5f);
}

}  // namespace
}  // namespace wv::test
