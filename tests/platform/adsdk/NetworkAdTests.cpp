// The advertising SDK's interstitial and rewarded video over the house backend.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "AdSdkFixture.h"
#include "adsdk/InterstitialAd.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/TypeRegistry.h"
#include "ui/Text.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

using Events = std::vector<std::string>;
// Name of the panel's scene object while an advert plays; its close button is looked up as the
// child "Skip".
constexpr const char* kPanel = "HouseAdPanel(Clone)";

// With a load delay of 1 s, nothing may arrive by 0.9 s and the answer must be there by 1.1 s. A
// fill of 0 answers with code 3 and an empty unit id with code 1.
TEST_F(AdSdkTest, LoadsAreAnsweredAfterTheDelayAsTheFillSays) {
  struct Case {
    const char* name;
    std::string unit;
    HouseAdForce force;
    Events answer;
  };
  const Case cases[] = {
      {"filled", "unit", {}, {"loaded"}},
      {"no fill", "unit", {.fill = 0.0}, {"failed 3"}},
      {"no ad unit id", "", {}, {"failed 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().Force(AdSdk::Network, c.force);
    events.clear();
    auto ad = InterstitialAd::Create(c.unit);
    Record(*ad);
    ad->LoadAd({});
    EXPECT_TRUE(events.empty()) << "answers never arrive inside the call";
    // The failure for a missing unit id may come before the delay has passed, so the silent 0.9 s
    // is checked just for rows that have an id.
    if (!c.unit.empty()) {
      Seconds(0.9);
      EXPECT_TRUE(events.empty());
    }
    Seconds(0.2);
    EXPECT_EQ(events, c.answer);
    EXPECT_EQ(ad->IsLoaded(), c.answer == Events{"loaded"});
  }
}

TEST_F(AdSdkTest, AFillProbabilityFillsSomeLoadsAndNotOthers) {
  service().Force(AdSdk::Network, {.fill = 0.5});
  int filled = 0, failed = 0;
  // Keeps the adverts alive until their answers arrive; the loop's own pointer lets go at the end
  // of each turn.
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  for (int i = 0; i < 40; ++i) {
    auto ad = InterstitialAd::Create("unit");
    ad->OnAdLoaded.Add([&] { ++filled; });
    ad->OnAdFailedToLoad.Add([&](const LoadAdError&) { ++failed; });
    ad->LoadAd({});
    ads.push_back(ad);
  }
  Seconds(1.1);
  // Forty answers for forty loads: none is lost and none comes twice. About 20 of each kind are
  // expected, and the fixture's fixed seed keeps the split the same from run to run.
  EXPECT_EQ(filled + failed, 40);
  EXPECT_GT(filled, 5);
  EXPECT_GT(failed, 5);
}

TEST_F(AdSdkTest, AnInterstitialPlaysOnRealTimeAndOffersCloseAfterTheSkipDelay) {
  auto ad = Loaded<InterstitialAd>();
  Time::SetTimeScale(0.0001f);  // the start screen's scale: adverts still run
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "an advert plays once";
  SceneObject* obj = SceneObject::Find(kPanel);
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->countdown->text, "4");
  EXPECT_EQ(panel()->skipLabel->text, "CLOSE");
  EXPECT_EQ(panel()->caption->text, "Advertisement");
  EXPECT_FALSE(panel()->headline->text.empty());
  Seconds(1.5);
  EXPECT_EQ(events, Events{"opening"});
  // 2.5 s remain, and the countdown rounds up to 3.
  EXPECT_EQ(panel()->countdown->text, "3");
  EXPECT_FALSE(SceneObject::Find(std::string(kPanel) + "/Skip")) << "no close button before 2 s";
  Seconds(1);
  EXPECT_TRUE(SceneObject::Find(std::string(kPanel) + "/Skip"));
  Seconds(1.6);
  EXPECT_EQ(events, (Events{"opening", "closed"}));
  EXPECT_EQ(SceneObject::Find(kPanel), nullptr);
  EXPECT_FALSE(service().isShowing());
  Seconds(1);
  EXPECT_EQ(events.size(), 2u) << "each show ends once";
}

// Runs a function once, from its Update (as game code would).
class RunInUpdate : public Component {
 public:
  std::function<void()> fn;
  // Empties fn before calling it, so the function does not run again on the next frame and may
  // itself set a new one.
  void Update() override {
    if (auto f = std::exchange(fn, nullptr)) f();
  }
};

TEST_F(AdSdkTest, GameTimeStandsStillUnderAnAdvertAndTheGamesLaterScaleWins) {
  TypeRegistry::Get().ComponentType<RunInUpdate>("RunInUpdate");
  auto ad = Loaded<InterstitialAd>();
  auto* runner = SceneObject::Create("Runner")->AddComponent<RunInUpdate>();
  // The refuel pause: frozen, then the advert, then the game resumes at once.
  runner->fn = [&] {
    Time::SetTimeScale(0);
    ad->Show();
    Time::SetTimeScale(1);
  };
  world.Step(1);
  // Read after the step that ran the function, so that frame's own time does not count against the
  // advert.
  const float before = Time::time();
  Seconds(3);
  EXPECT_FLOAT_EQ(Time::time(), before) << "the game does not run under the advert";
  Seconds(1.2);
  EXPECT_FALSE(service().isShowing());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  Seconds(1);
  EXPECT_GT(Time::time(), before + 0.9f);
}

TEST_F(AdSdkTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    bool pressClose;
    HouseAdForce force;
    Events expected;
  };
  const Case cases[] = {
      {"watched", false, {}, {"opening", "reward Reward", "closed"}},
      {"closed by the viewer", true, {}, {"opening", "closed"}},
      {"viewer forced to skip", false, {.outcome = HouseAdOutcome::Skipped}, {"opening", "closed"}},
      {"cannot play", false, {.outcome = HouseAdOutcome::Failed}, {"failed to show"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous row's force so that the load succeeds; this row's force is set after
    // loading and so affects the show alone.
    service().Force(AdSdk::Network, {});
    auto ad = Loaded<RewardedVideoAd>();
    service().Force(AdSdk::Network, c.force);
    ad->Show();
    EXPECT_EQ(service().isShowing(), c.force.outcome != HouseAdOutcome::Failed);
    // Past the 2 s skip delay, so the button exists to be clicked. The wait further down brings
    // the total to 4.7 s, past the end of a 4 s advert.
    Seconds(2.2);
    if (c.pressClose) {
      std::string err;
      ASSERT_TRUE(UiDriver::Click(std::string(kPanel) + "/Skip", &err)) << err;
    }
    Seconds(2.5);
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(service().isShowing());
  }
}

TEST_F(AdSdkTest, ShowsQueueAndAReplacedAdvertStillReportsItsClose) {
  auto first = Loaded<InterstitialAd>("one");
  auto second = Loaded<InterstitialAd>("two");
  first->Show();
  second->Show();
  EXPECT_EQ(service().queuedShows(), 1u);
  // The handlers capture the fixture and not the advert, so they can still record "closed" after
  // the test has given up its pointer.
  first.reset();  // the game drops it for a fresh one while it plays
  // 4.2 s ends the first advert and opens the queued one; the next 4 s bring the total to 8.2 s,
  // past the end of both.
  Seconds(4.2);
  // The second one opens as the first closes.
  EXPECT_EQ(events, (Events{"opening", "closed", "opening"}));
  EXPECT_TRUE(service().isShowing());
  Seconds(4);
  EXPECT_EQ(events, (Events{"opening", "closed", "opening", "closed"}));
}

// The first half loads a new scene under a playing advert, which must still run to its end and
// pay. The second half destroys the panel after 0.5 s, which must report a close without a reward
// and free the service for the next show.
TEST_F(AdSdkTest, APanelOutlivesSceneLoadsAndOneDestroyedByOthersEndsAsClosed) {
  auto ad = Loaded<RewardedVideoAd>();
  ad->Show();
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneFromJson(R"({"objects": [{"name": "Other"}]})", "Other", &err)) << err;
  Seconds(4.2);
  EXPECT_EQ(events, (Events{"opening", "reward Reward", "closed"}));

  events.clear();
  // Loads directly and not through Loaded, which clears the events, so "loaded" is part of the
  // list expected below.
  ad->LoadAd({});
  Seconds(1.1);
  ad->Show();
  Seconds(0.5);
  DestroyImmediate(SceneObject::Find(kPanel));
  Seconds(0.1);
  EXPECT_EQ(events, (Events{"loaded", "opening", "closed"}));
  EXPECT_FALSE(service().isShowing());
}

TEST_F(AdSdkTest, AShowOfAnAdvertThatIsNotLoadedDoesNothing) {
  auto ad = InterstitialAd::Create("unit");
  Record(*ad);
  ad->Show();
  Seconds(0.5);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(service().isShowing());
  EXPECT_TRUE(world.log().Contains("not loaded"));
}

// A plain test without the fixture, whose constructor would install the advert service. With no
// service the failure arrives inside LoadAd itself, so it is counted without stepping a frame.
TEST(AdSdkWithoutService, LoadsFailAtOnce) {
  TestWorld world;
  auto ad = InterstitialAd::Create("unit");
  int failures = 0;
  ad->OnAdFailedToLoad.Add([&](const LoadAdError& e) {
    ++failures;
    EXPECT_EQ(e.code, kAdInternalError);
  });
  ad->LoadAd({});
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(ad->IsLoaded());
}

}  // namespace
}  // namespace wv::test
