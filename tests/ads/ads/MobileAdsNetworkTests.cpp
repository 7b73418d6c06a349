// The advertising SDK wrapper: requests, reloads and its log lines.
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace wv::test {
namespace {

// Starts with no fill for the advertising SDK and lifts that after the three loads have failed. A
// retry in the next 5 s would then succeed without logging an error, so it is the two availability
// checks, more than the unchanged count, that would reveal one.
TEST(MobileAdsNetwork, LoadFailuresAreLoggedAndNotRetried) {
  AdsWorld w({.networkForce = {.fill = 0.0}});
  w.Boot();
  const std::string error = "Load error string: Code: 3, Message: No fill., Domain: com.wreckvale.houseads";
  // Banner, interstitial and rewarded video each failed once.
  EXPECT_EQ(w.world.log().Count(error), 3u);
  EXPECT_EQ(w.world.log().Count("Response info: { Response ID: null, Adapter: HouseAds }"), 3u);
  w.service().Force(AdSdk::Network, {});
  w.Seconds(5);
  EXPECT_EQ(w.world.log().Count(error), 3u);
  EXPECT_FALSE(w.network()->IsInterstitialAvailable());
  EXPECT_FALSE(w.network()->IsVideoAvailable());
}

// Covers both branches: a show with nothing loaded and a show that plays. In each the wrapper must
// hold a different object afterwards, which is why the old pointer is kept for comparison.
TEST(MobileAdsNetwork, EveryShowInterstitialAsksForAFreshOne) {
  AdsWorld w({.networkForce = {.fill = 0.0}});
  w.Boot();
  // Lifted before the show, so the replacement requested by ShowInterstitial can load.
  w.service().Force(AdSdk::Network, {});
  auto failed = w.network()->interstitial;
  w.network()->ShowInterstitial();
  EXPECT_TRUE(w.world.log().ContainsExact("Interstitial is not ready yet."));
  EXPECT_EQ(w.Playing(), "");
  EXPECT_NE(w.network()->interstitial, failed);
  w.Seconds(1.1);
  ASSERT_TRUE(w.network()->IsInterstitialAvailable());

  // Shown: replaced at once by a loading one; the shown one still reports its events.
  auto shown = w.network()->interstitial;
  w.network()->ShowInterstitial();
  EXPECT_EQ(w.Playing(), "network");
  EXPECT_NE(w.network()->interstitial, shown);
  EXPECT_FALSE(w.network()->IsInterstitialAvailable());
  // The replacement needs 1 s and this runs for 4.5 s, so it is loaded by the time the shown
  // advert has closed.
  w.PlayOut();
  EXPECT_TRUE(w.world.log().ContainsExact("HandleInterstitialOpened event received"));
  EXPECT_TRUE(w.world.log().ContainsExact("HandleInterstitialClosed event received"));
  EXPECT_TRUE(w.network()->IsInterstitialAvailable());

  // The ad manager asks only when the current one is not loaded.
  auto loaded = w.network()->interstitial;
  w.ads()->RequestInterstitial();
  EXPECT_EQ(w.network()->interstitial, loaded);
}

// The interstitial is replaced by a new object for each request, but the rewarded video stays one
// object that loads again. The pointer comparison at the end guards that.
TEST(MobileAdsNetwork, TheRewardedVideoIsCreatedOnceAndReloadsAfterClosing) {
  // With no fill for the video SDK, ShowRewardedAdd falls through to the wrapper's video.
  AdsWorld w({.videoForce = {.fill = 0.0}});
  w.Boot();
  auto video = w.network()->rewardBasedVideo;
  ASSERT_TRUE(w.network()->IsVideoAvailable());
  w.ads()->ShowRewardedAdd();
  EXPECT_FALSE(w.network()->IsVideoAvailable());
  w.PlayOut();
  EXPECT_TRUE(w.world.log().ContainsExact("HandleAdOpened event received"));
  EXPECT_TRUE(w.world.log().ContainsExact("HandleVideoAdClosed event received"));
  // The reload starts when the video closes, about 4 s into the 4.5 s played out, so it needs a
  // further wait to finish its 1 s load.
  w.Seconds(1.1);
  EXPECT_EQ(w.network()->rewardBasedVideo, video);
  EXPECT_TRUE(w.network()->IsVideoAvailable());
}

// True stands for gameplay and puts the banner in the top right corner; false brings it back to
// the top. Both directions are checked on the same view.
TEST(MobileAdsNetwork, TheBannerMovesForGameplay) {
  AdsWorld w;
  w.Boot();
  w.network()->setPosition(true);
  EXPECT_EQ(w.network()->bannerView->position(), AdPosition::TopRight);
  w.network()->setPosition(false);
  EXPECT_EQ(w.network()->bannerView->position(), AdPosition::Top);
}

}  // namespace
}  // namespace wv::test
