// Start-up, the placement alternation on count, and what testMode stops.
#include <gtest/gtest.h>

#include <functional>

#include "AdsWorld.h"
#include "adsdk/VideoAds.h"
#include "core/SceneObject.h"

namespace wv::test {
namespace {

// Boot waits for the first loads, so readiness can be checked straight away. The second half loads
// a scene without a manager in it and compares the instance pointer, which shows that the same
// object lives on rather than a new one being made.
TEST(AdsManager, StartsBothSdksAndSurvivesSceneLoads) {
  AdsWorld w;
  w.Boot();
  ASSERT_NE(w.ads(), nullptr);
  ASSERT_NE(w.network(), nullptr);
  EXPECT_TRUE(VideoAds::IsInitialized());
  EXPECT_EQ(w.service().videoAds().gameId, "G-ANDROID");
  EXPECT_FALSE(VideoAds::testMode());
  EXPECT_TRUE(w.ads()->isAdReady());
  EXPECT_TRUE(w.network()->IsInterstitialAvailable());
  EXPECT_TRUE(w.network()->IsVideoAvailable());
  // The banner exists but stays hidden until a screen asks for it.
  ASSERT_NE(w.network()->bannerView, nullptr);
  EXPECT_TRUE(w.network()->bannerView->isLoaded());
  EXPECT_FALSE(w.BannerShown());
  for (const char* line : {"HandleInterstitialLoaded event received.", "HandleVideoAdLoaded event received.",
                           "HandleAdLoaded event received.", "HandleAdOpened event received"})
    EXPECT_TRUE(w.world.log().ContainsExact(line)) << line;

  AdsManager* manager = w.ads();
  ASSERT_TRUE(w.world.Load(R"({"objects": [{"name": "Arena"}]})", "Arena"));
  w.Seconds(0.1);
  EXPECT_EQ(w.ads(), manager);
  EXPECT_TRUE(w.network()->IsInterstitialAvailable());
  w.ads()->RequestBanner();
  EXPECT_TRUE(w.BannerShown());
  w.ads()->RemoveBanner();
  EXPECT_FALSE(w.BannerShown());
}

// Boot is not used here because it steps time, and the manager would start before the ads were
// disabled. The order load, disable, step is what the test is about.
TEST(AdsManager, AdsDisabledBeforeStartMakeTheVideoSdkATestOne) {
  AdsWorld w;
  ASSERT_TRUE(w.world.Load(R"({"objects": [{"template": "AdsManager"}]})"));
  // The main menu does this when it is enabled, before the manager starts.
  w.ads()->DisabelAds();
  w.Seconds(0.1);
  EXPECT_TRUE(VideoAds::IsInitialized());
  EXPECT_TRUE(VideoAds::testMode());
}

// One sequence of turns in which each step depends on the advert used up and the count left by the
// step before. The count goes 2, 3, 4, 5, 6, 7: it grows on every ShowPlacementAd call, whether or
// not something plays.
TEST(AdsManager, PlacementAdvertsAlternateOnCount) {
  AdsWorld w;
  w.Boot();
  AdsManager* m = w.ads();
  // The AdsWorld constructor resets this static to 2, so the first turn is an even one whichever
  // tests ran earlier.
  EXPECT_EQ(AdsManager::count, 2);

  // Even count, video ready: the video-ad SDK; the banner goes.
  w.network()->ShowBanner();
  EXPECT_TRUE(m->isGamePlayAdReadyToShow());
  m->ShowPlacementAd();
  EXPECT_EQ(w.Playing(), "video");
  EXPECT_EQ(AdsManager::count, 3);
  EXPECT_FALSE(w.BannerShown());
  // Playing out takes 4.5 s, longer than the advert's 4 s and the 1 s load, so the video is ready
  // again by the next even turn.
  w.PlayOut();

  // Odd: only the interstitial.
  EXPECT_TRUE(m->isGamePlayAdReadyToShow());
  m->ShowPlacementAd();
  EXPECT_EQ(w.Playing(), "network");
  EXPECT_EQ(AdsManager::count, 4);
  w.PlayOut();

  // Even again: the video (loaded again meanwhile).
  m->ShowPlacementAd();
  EXPECT_EQ(w.Playing(), "video");
  w.PlayOut();

  // Odd, and the placement's interstitial was not replaced: nothing plays, count still grows.
  EXPECT_FALSE(w.network()->IsInterstitialAvailable());
  EXPECT_FALSE(m->isGamePlayAdReadyToShow());
  m->ShowPlacementAd();
  EXPECT_EQ(w.Playing(), "");
  EXPECT_EQ(AdsManager::count, 6);

  // Even, but the video is not ready: the interstitial stands in.
  m->RequestInterstitial();
  // The setting acts on later loads, so the video already loaded can still be shown. Showing it
  // directly uses it up without touching the count, and its replacement then gets no fill.
  w.service().Force(AdSdk::Video, {.fill = 0.0});
  VideoAds::Show();
  w.PlayOut();
  ASSERT_FALSE(VideoAds::IsReady());
  ASSERT_TRUE(w.network()->IsInterstitialAvailable());
  EXPECT_TRUE(m->isGamePlayAdReadyToShow());
  m->ShowPlacementAd();
  EXPECT_EQ(w.Playing(), "network");
  EXPECT_EQ(AdsManager::count, 7);
}

// Each row runs in its own world, with the ads disabled after Boot. The adverts are loaded by
// then, so an operation that shows nothing was stopped by testMode and not by a lack of adverts.
TEST(AdsManager, TestModeStopsTheMarkedOperationsOnly) {
  struct Case {
    const char* operation;
    std::function<void(AdsWorld&)> check;
  };
  const Case cases[] = {
      {"isGamePlayAdReadyToShow answers false", [](AdsWorld& w) { EXPECT_FALSE(w.ads()->isGamePlayAdReadyToShow()); }},
      {"RequestBanner shows nothing",
       [](AdsWorld& w) {
         w.ads()->RequestBanner();
         EXPECT_FALSE(w.BannerShown());
       }},
      {"RemoveBanner hides nothing",
       [](AdsWorld& w) {
         // Shown through the wrapper, since the manager's own RequestBanner does nothing in test
         // mode.
         w.network()->ShowBanner();
         w.ads()->RemoveBanner();
         EXPECT_TRUE(w.BannerShown());
       }},
      {"RequestInterstitial asks for nothing",
       [](AdsWorld& w) {
         // Shown on the object itself because the wrapper's ShowInterstitial would replace it at
         // once. The used interstitial is no longer loaded, which is the state in which the
         // manager would otherwise ask for a new one.
         w.network()->interstitial->Show();
         w.PlayOut();
         auto used = w.network()->interstitial;
         w.ads()->RequestInterstitial();
         EXPECT_EQ(w.network()->interstitial, used);
       }},
      {"showNetworkInterstitial shows nothing",
       [](AdsWorld& w) {
         w.ads()->showNetworkInterstitial();
         EXPECT_EQ(w.Playing(), "");
       }},
      {"showMenuInterstitial shows nothing",
       [](AdsWorld& w) {
         w.ads()->showMenuInterstitial();
         EXPECT_EQ(w.Playing(), "");
       }},
      {"ShowPauseAd still plays the interstitial",
       [](AdsWorld& w) {
         w.ads()->ShowPauseAd();
         EXPECT_EQ(w.Playing(), "network");
       }},
      {"isMenuAdReadyToShow still answers", [](AdsWorld& w) { EXPECT_TRUE(w.ads()->isMenuAdReadyToShow()); }},
      {"ShowPlacementAd still plays and counts",
       [](AdsWorld& w) {
         w.ads()->ShowPlacementAd();
         EXPECT_EQ(w.Playing(), "video");
         EXPECT_EQ(AdsManager::count, 3);
       }},
      {"ShowRewardedAdd still plays",
       [](AdsWorld& w) {
         w.ads()->ShowRewardedAdd();
         EXPECT_EQ(w.Playing(), "video");
       }},
  };
  for (const auto& c : cases) {
    // Names the row in any failure message, as the checks inside the lambdas do not know which row
    // they belong to.
    SCOPED_TRACE(c.operation);
    AdsWorld w;
    w.Boot();
    w.ads()->DisabelAds();
    EXPECT_TRUE(w.ads()->testMode);
    c.check(w);
  }
}

// Both SDKs have an advert ready in the first world, so playing the video proves the preference.
// The inner block ends that world before the second is built, as both use the same process-wide
// settings and manager state.
TEST(AdsManager, TheMenuAdvertPrefersTheVideoSdkAndTheNoAdCaseStaysQuiet) {
  {
    AdsWorld w;
    w.Boot();
    EXPECT_TRUE(w.ads()->isMenuAdReadyToShow());
    w.ads()->showMenuInterstitial();
    EXPECT_EQ(w.Playing(), "video");
  }

  // Without the wrapper the manager answers "not loaded" instead of failing.
  AdsWorld alone({.network = false, .videoForce = {.fill = 0.0}});
  alone.Boot();
  EXPECT_FALSE(alone.ads()->isGamePlayAdReadyToShow());
  EXPECT_FALSE(alone.ads()->isMenuAdReadyToShow());
  alone.ads()->ShowPauseAd();
  alone.ads()->ShowPlacementAd();
  alone.ads()->showMenuInterstitial();
  EXPECT_EQ(alone.Playing(), "");
  // Of the three calls above, just ShowPlacementAd counts, taking 2 to 3 although nothing was
  // shown.
  EXPECT_EQ(AdsManager::count, 3);
}

}  // namespace
}  // namespace wv::test
