#pragma once
// A thin wrapper around the advertising SDK: it creates, loads, reloads and
// shows the SDK's banner, interstitial and rewarded video, and logs their
// events. From Start on, `interstitial` and `rewardBasedVideo` exist.
//
// Reloading: the interstitial is replaced by a fresh, loading one after every
// ShowInterstitial; the rewarded video loads again each time it closes. A
// failed load is logged and not retried. A rewarded video that closes (or
// fails to show) without having earned its reward reports false to the ad
// manager, so a pending revive ends instead of hanging.
//
// The banner is created at Start (when createBannerAtStart is set) and hidden
// at once: the screens that want it show it through the ad manager.
#include <memory>
#include <string>

#include "adsdk/AdTypes.h"
#include "adsdk/BannerView.h"
#include "adsdk/InterstitialAd.h"
#include "adsdk/RewardedVideoAd.h"
#include "core/Component.h"

namespace wv {

class MobileAdsNetwork : public Component {
 public:
  static inline MobileAdsNetwork* instance = nullptr;

  std::shared_ptr<BannerView> bannerView;            // null until RequestBanner
  std::shared_ptr<InterstitialAd> interstitial;      // replaced by every RequestInterstitial
  std::shared_ptr<RewardedVideoAd> rewardBasedVideo;  // created once, then reused

  // Ad-unit ids per format and store (settings "ads.network.*"); the Android
  // ones are passed to the SDK.
  std::string androidBanner, iOSBanner;
  std::string androidInterstitial, iOSInterstitial;
  std::string androidVideoAd, iOSVideoAd;
  bool createBannerAtStart = true;

  MobileAdsNetwork();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestInterstitial();
  void RequestVideoAd();
  void RequestBanner();
  // Top-right corner during gameplay, top centre elsewhere.
  void setPosition(bool isGamePlay);
  AdRequest createAdRequest();
  bool IsInterstitialAvailable();
  bool IsVideoAvailable();
  void ShowInterstitial();
  void showVideoAd();
  void ShowBanner();
  void HideBanner();

  // SDK event handlers (log only, apart from the rewarded video's).
  void HandleAdLoaded();
  void HandleAdOpened();
  void HandleAdFailedToLoad(const LoadAdError& error);
  void HandleAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const LoadAdError& error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialFailedToShow(const AdError& error);
  void HandleVideoAdLoaded();
  void HandleVideoAdFailedToLoad(const LoadAdError& error);
  void HandleVideoAdOpened();
  void HandleVideoAdClosed();
  void HandleVideoAdFailedToShow(const AdError& error);
  void HandleUserEarnedReward(const AdReward& reward);

 private:
  void logLoadError(const LoadAdError& error);
  // The rewarded video ended without its reward.
  void rewardNotEarned();

  bool rewardEarned_ = false;
};

}  // namespace wv
