#pragma once
// The ad placement manager: which SDK each screen's advert comes from,
// whether adverts may show at all (testMode switches them off for the run),
// and what a finished rewarded video pays: a level unlock, a revive, or the
// congratulations dialog with its free gold. Screens reach it through
// `instance`; it lives for the whole run.
//
// Gameplay placements alternate on `count`: an even count plays the video-ad
// SDK's default placement when it is ready, else the advertising SDK's
// interstitial; an odd count only the interstitial. `count` starts at 2 and
// grows with every ShowPlacementAd, whether or not an advert played.
//
// Rewards are routed to the scene's ILevelUnlockTarget, IReviveTarget and
// ISubMenuHost. A revive that is not paid (video skipped, failed, closed
// early, or none available) ends the level through GameOverByNoRevive and
// clears isRevive, so a later video never pays a stale revive.
#include <string>

#include "adsdk/AdTypes.h"
#include "core/Component.h"
#include "profile/SharedEnums.h"

namespace wv {

class AdsManager : public Component {
 public:
  static inline AdsManager* instance = nullptr;
  // What the rewarded video now playing pays; callers set both before ShowRewardedAdd.
  static inline bool isRevive = false;
  static inline bool isUnLockLevel = false;
  static inline int count = 2;
  // Placement of the video-ad SDK's rewarded videos.
  static inline const std::string Zone_ID = "rewardedVideo";

  // The video-ad SDK's game ids (settings "ads.video.androidGameId" / "iosGameId");
  // the SDK always receives the Android one.
  std::string androidGameId;
  std::string iosGameId;
  // Ads off for the run (set by DisabelAds); also the video-ad SDK's test flag.
  bool testMode = false;

  AdsManager();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The operations marked (test) return at once, or answer false, in testMode.
  void RequestBanner();            // (test) shows the banner if there is one
  void RemoveBanner();             // (test) hides the banner if there is one
  void RequestInterstitial();      // (test) a fresh interstitial unless one is loaded
  bool isGamePlayAdReadyToShow();  // (test)
  void ShowPlacementAd();
  void showNetworkInterstitial();  // (test)
  void showMenuInterstitial();     // (test)
  void ShowPauseAd();
  bool isMenuAdReadyToShow();
  // The video-ad SDK has a rewarded video ready.
  bool isAdReady();
  // Plays a rewarded video, or opens the no-video dialog when neither SDK has one.
  void ShowRewardedAdd();
  // Result of the video-ad SDK's rewarded show.
  void HandleShowResult(ShowResult result);
  // Result of the advertising SDK's rewarded video: true when the reward was earned.
  void networkRewardedAdCallBack(bool isSucces);
  void DisabelAds();

 private:
  // Pays the one reward the flags name.
  void payReward();
  // A revive video that paid nothing ends the level.
  void reviveNotPaid();
  void openSubMenu(SubMenuNames menuName);
};

// Registers the ad manager and the advertising SDK wrapper.
void RegisterAdsTypes();

}  // namespace wv
