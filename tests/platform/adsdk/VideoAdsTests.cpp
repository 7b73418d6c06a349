// The video-ad SDK over the house backend: initialising, placements, results.
#include <gtest/gtest.h>

#include <optional>

#include "AdSdkFixture.h"
#include "adsdk/VideoAds.h"
#include "core/Settings.h"
#include "core/SceneObject.h"
#include "ui/Text.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

using Results = std::vector<ShowResult>;

// Adds a list of show results to the advert fixture. The callback from Collect holds a pointer to
// the fixture, and Show without options leaves the list alone.
class VideoAdsTest : public AdSdkTest {
 protected:
  ShowOptions Collect() {
    ShowOptions o;
    o.resultCallback = [this](ShowResult r) { results.push_back(r); };
    return o;
  }
  // Returns 0.1 s after the 1 s load delay, so placements are ready on return if their loads were
  // filled.
  void InitAndLoad(bool testMode = false) {
    VideoAds::Initialize("1234567", testMode);
    Seconds(1.1);
  }
  Results results;
};

// An empty game id leaves the SDK uninitialised without blocking a later call with a proper one.
// Readiness follows the load delay: not at 0.9 s, but at 1.1 s. A placement that was not
// configured does not become ready.
TEST_F(VideoAdsTest, PlacementsLoadAfterInitialising) {
  EXPECT_TRUE(VideoAds::IsSupported());
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
  VideoAds::Initialize("", false);
  EXPECT_FALSE(VideoAds::IsInitialized()) << "a game id is needed";
  VideoAds::Initialize("1234567", true);
  EXPECT_TRUE(VideoAds::IsInitialized());
  EXPECT_TRUE(VideoAds::testMode());
  Seconds(0.9);
  EXPECT_FALSE(VideoAds::IsReady());
  Seconds(0.2);
  EXPECT_TRUE(VideoAds::IsReady());
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
  EXPECT_FALSE(VideoAds::IsReady("elsewhere"));
  EXPECT_EQ(VideoAds::defaultPlacement(), "video");
}

TEST_F(VideoAdsTest, PlacementsComeFromTheSettings) {
  // Set before initialising, because the placements are loaded from there on. The rewarded list
  // replaces the built-in one, so "rewardedVideo" is no longer a placement.
  Settings::Set("ads.video.defaultPlacement", Value("interstitialVideo"));
  Settings::Set("ads.video.rewardedPlacements", Value(Value::Array{Value("bonus"), Value("revive")}));
  InitAndLoad();
  EXPECT_TRUE(VideoAds::IsReady("interstitialVideo"));
  EXPECT_TRUE(VideoAds::IsReady("bonus"));
  EXPECT_TRUE(VideoAds::IsReady("revive"));
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
}

TEST_F(VideoAdsTest, EachShowReportsItsResultOnceAtALaterFrame) {
  struct Case {
    const char* name;
    const char* placement;
    HouseAdForce force;
    bool pressSkip;
    ShowResult result;
    double after;  // seconds until the result
  };
  // A forced skip waits for the skip button's time when the placement has one (2.1 s), but a
  // rewarded placement has none and reports almost at once (0.1 s). Failures need a few frames at
  // most: 0.05 s is three.
  const Case cases[] = {
      {"watched", "rewardedVideo", {}, false, ShowResult::Finished, 4.1},
      {"skipped by the viewer", "video", {}, true, ShowResult::Skipped, 2.2},
      {"forced skip, skippable", "video", {.outcome = HouseAdOutcome::Skipped}, false, ShowResult::Skipped, 2.1},
      {"forced skip, rewarded", "rewardedVideo", {.outcome = HouseAdOutcome::Skipped}, false, ShowResult::Skipped, 0.1},
      {"forced failure", "rewardedVideo", {.outcome = HouseAdOutcome::Failed}, false, ShowResult::Failed, 0.05},
      {"unknown placement", "nowhere", {}, false, ShowResult::Failed, 0.05},
  };
  InitAndLoad();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().Force(AdSdk::Video, c.force);
    results.clear();
    VideoAds::Show(c.placement, Collect());
    // Even a show that cannot start must not call back from inside Show.
    EXPECT_TRUE(results.empty());
    if (c.pressSkip) {
      // Waits out the 2 s skip delay, since the button does not exist before that.
      Seconds(2.1);
      std::string err;
      ASSERT_TRUE(UiDriver::Click("HouseAdPanel(Clone)/Skip", &err)) << err;
    } else {
      Seconds(c.after);
    }
    EXPECT_EQ(results, Results{c.result});
    // Long enough for a 4 s advert and the 1 s load after it, so a second result would show up
    // here and the placement is ready again for the next row.
    Seconds(5);
    EXPECT_EQ(results.size(), 1u);
    // Whatever happened, the placement has its next advert by now.
    EXPECT_EQ(VideoAds::IsReady(c.placement), std::string(c.placement) != "nowhere");
  }
}

TEST_F(VideoAdsTest, RewardedPlacementsOfferNoSkipAndTestAdvertsSaySo) {
  InitAndLoad(true);
  VideoAds::Show("rewardedVideo", Collect());
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo")) << "consumed by the show";
  // One second past the usual skip delay, so the missing button is due to the placement and not to
  // the timing.
  Seconds(3);
  ASSERT_NE(panel(), nullptr);
  EXPECT_FALSE(panel()->skipOffered());
  EXPECT_EQ(SceneObject::Find("HouseAdPanel(Clone)/Skip"), nullptr);
  EXPECT_EQ(panel()->caption->text, "Test advertisement");
  // Brings the total to 4.2 s, so the first advert has ended before the next show.
  Seconds(1.2);
  VideoAds::Show();  // the default placement, no result wanted
  Seconds(2.1);
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->skipOffered());
  EXPECT_EQ(panel()->skipLabel->text, "SKIP");
  // Still one result: the second show was given no callback.
  EXPECT_EQ(results, Results{ShowResult::Finished});
}

TEST_F(VideoAdsTest, AnUnfilledPlacementAsksAgainUntilItFills) {
  service().Force(AdSdk::Video, {.fill = 0.0});
  InitAndLoad();
  Seconds(5);
  EXPECT_FALSE(VideoAds::IsReady());
  // After 5 s of failed loads the placement must still be asking; 2.2 s leaves room for another
  // request and its 1 s answer.
  service().Force(AdSdk::Video, {.fill = 1.0});
  Seconds(2.2);
  EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, NotInitialisedShowsFail) {
  // No Initialize call comes first. The result is still delivered, as Failed, and no panel opens.
  VideoAds::Show("rewardedVideo", Collect());
  Seconds(0.05);
  EXPECT_EQ(results, Results{ShowResult::Failed});
  EXPECT_FALSE(service().isShowing());
}

}  // namespace
}  // namespace wv::test
