/*
 * Builds the headless world that the advert tests run in and turns advert callbacks into strings a
 * test can compare. The constructor clears and writes the settings and seeds the random source
 * before it installs input, renderer, UI and the advert service, in that order. Both Record
 * overloads append to the shared events list.
 */
#include "AdSdkFixture.h"

#include <cmath>

#include "adsdk/AdSdk.h"
#include "core/Settings.h"
#include "input/Input.h"
#include "math/Random.h"
#include "render/Renderer.h"
#include "ui/Ui.h"

namespace wv::test {

AdSdkTest::AdSdkTest() {
  Settings::Clear();
  for (const char* sdk : {"network", "video"}) {
    std::string p = std::string("ads.") + sdk + ".";
    Settings::Set(p + "loadDelay", 1.0);
    Settings::Set(p + "showSeconds", 4.0);
    Settings::Set(p + "skipAfter", 2.0);
  }
  Random::InitState(7);
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAdSdkTypes();
  InstallInput(world.engine());
  RenderOptions ro;
  ro.headless = true;
  InstallRenderer(world.engine(), ro);
  InstallUi(world.engine());
  InstallAdSdk(world.engine());
}

AdSdkTest::~AdSdkTest() { Settings::Clear(); }

// Rounds to the nearest whole frame, so 1.1 s is 66 steps; a plain cast would lose a frame
// whenever the product falls just below a whole number.
void AdSdkTest::Seconds(double seconds) { world.Step(static_cast<int>(std::lround(seconds * 60))); }

void AdSdkTest::Record(FullScreenAd& ad) {
  ad.OnAdLoaded.Add([this] { events.push_back("loaded"); });
  ad.OnAdFailedToLoad.Add([this](const LoadAdError& e) { events.push_back("failed " + std::to_string(e.code)); });
  ad.OnAdOpening.Add([this] { events.push_back("opening"); });
  ad.OnAdClosed.Add([this] { events.push_back("closed"); });
  ad.OnAdFailedToShow.Add([this](const AdError&) { events.push_back("failed to show"); });
}

// The cast selects the base-class overload; without it the call would resolve to this one and
// recurse without end.
void AdSdkTest::Record(RewardedVideoAd& ad) {
  Record(static_cast<FullScreenAd&>(ad));
  ad.OnUserEarnedReward.Add([this](const AdReward& r) { events.push_back("reward " + r.type); });
}

}  // namespace wv::test
