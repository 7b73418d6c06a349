/*
 * Picks the SDK that supplies each advert and turns the result of a rewarded video into a payout.
 * A rewarded show starts in ShowRewardedAdd; its result returns through HandleShowResult or, from
 * the advertising SDK, networkRewardedAdCallBack, and both end in payReward or reviveNotPaid.
 * Those two read the static flags isRevive and isUnLockLevel, so a caller sets the flags before
 * starting the show. The object that receives the reward is looked up only when the result
 * arrives, in whatever scene is loaded by then.
 */
#include "ads/AdsManager.h"

#include "adsdk/VideoAds.h"
#include "ads/ILevelUnlockTarget.h"
#include "ads/IReviveTarget.h"
#include "ads/ISubMenuHost.h"
#include "ads/MobileAdsNetwork.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/TypeRegistry.h"

namespace wv {
namespace {

constexpr const char* kDefaultAndroidGameId = "4175611";
constexpr const char* kDefaultIosGameId = "4175610";

// A true answer also proves that the wrapper's instance is non-null; showNetworkInterstitial and
// ShowPauseAd rely on this when they dereference it without a check of their own.
bool InterstitialLoaded() {
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  return n && n->IsInterstitialAvailable();
}

bool RewardedVideoLoaded() {
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  return n && n->IsVideoAvailable();
}

// The reward targets live in whatever scene is loaded; inactive ones count too,
// as they would through their static instances.
template <class T>
T* FindTarget() {
  return FindObjectOfType<T>(true);
}

}  // namespace

// The constants are fallbacks: a value stored in the settings under the same key wins.
AdsManager::AdsManager()
    : androidGameId(Settings::GetString("ads.video.androidGameId", kDefaultAndroidGameId)),
      iosGameId(Settings::GetString("ads.video.iosGameId", kDefaultIosGameId)) {}

void AdsManager::Awake() { instance = this; }

void AdsManager::Start() {
  SurviveSceneLoads(gameObject());
  // testMode is handed to the SDK at this moment, so DisabelAds called later changes only this
  // class's own checks.
  if (VideoAds::IsSupported() && !VideoAds::IsInitialized()) VideoAds::Initialize(androidGameId, testMode);
  // Harmless if the banner does not exist yet: MobileAdsNetwork hides the one it creates in its
  // own Start, so the order of the two Starts does not matter.
  RemoveBanner();
}

void AdsManager::OnDestroy() {
  // A newer manager may have taken over instance in its Awake; the check keeps an older one from
  // clearing that pointer.
  if (instance == this) instance = nullptr;
}

void AdsManager::RequestBanner() {
  if (testMode) return;
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  if (n && n->bannerView) n->ShowBanner();
}

void AdsManager::RemoveBanner() {
  if (testMode) return;
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  if (n && n->bannerView) n->HideBanner();
}

void AdsManager::RequestInterstitial() {
  if (testMode) return;
  MobileAdsNetwork* n = MobileAdsNetwork::instance;
  // An interstitial that is already loaded is kept, because the wrapper's request would replace it
  // with one that still has to load.
  if (n && !n->IsInterstitialAvailable()) n->RequestInterstitial();
}

// Uses the same test on count as ShowPlacementAd, so the answer holds for the next placement only;
// ask before showing, since the show moves count on.
bool AdsManager::isGamePlayAdReadyToShow() {
  if (testMode) return false;
  if (count % 2 != 0 || !VideoAds::IsReady()) return InterstitialLoaded();
  return true;
}

// With count at 2 and the video SDK ready, the first call plays its video and leaves 3; the second
// tries the interstitial and leaves 4; the third is even again. If the video SDK is not ready at
// 2, the interstitial is tried there too.
void AdsManager::ShowPlacementAd() {
  if (count % 2 != 0 || !VideoAds::IsReady()) showNetworkInterstitial();
  else VideoAds::Show();
  ++count;
  RemoveBanner();
}

// Shows the loaded ad directly instead of through the wrapper's ShowInterstitial, so no
// replacement is requested here; RequestInterstitial has to be called before the next one.
void AdsManager::showNetworkInterstitial() {
  if (testMode) return;
  if (InterstitialLoaded()) MobileAdsNetwork::instance->interstitial->Show();
}

// Menus prefer the video SDK and ignore count. The fallback goes through the wrapper, which also
// starts loading the next interstitial.
void AdsManager::showMenuInterstitial() {
  if (testMode) return;
  if (VideoAds::IsReady()) VideoAds::Show();
  else if (MobileAdsNetwork* n = MobileAdsNetwork::instance) n->ShowInterstitial();
}

// Reverses the menu's preference: the interstitial comes first and the video SDK is the fallback.
void AdsManager::ShowPauseAd() {
  if (InterstitialLoaded()) MobileAdsNetwork::instance->ShowInterstitial();
  else if (VideoAds::IsReady()) VideoAds::Show();
}

bool AdsManager::isMenuAdReadyToShow() { return VideoAds::IsReady() || InterstitialLoaded(); }

// Covers the video SDK only. ShowRewardedAdd can still fall back to the advertising SDK's video
// when this is false.
bool AdsManager::isAdReady() { return VideoAds::IsReady(Zone_ID); }

void AdsManager::ShowRewardedAdd() {
  ShowOptions options;
  // The result arrives later, possibly after this component is destroyed; the handle then yields
  // null and the callback does nothing.
  Ref<AdsManager> self(this);
  options.resultCallback = [self](ShowResult result) {
    if (AdsManager* m = self.get()) m->HandleShowResult(result);
  };
  if (VideoAds::IsReady(Zone_ID)) {
    VideoAds::Show(Zone_ID, options);
  } else if (RewardedVideoLoaded()) {
    // No callback is passed here: the wrapper reports the outcome through
    // networkRewardedAdCallBack.
    MobileAdsNetwork::instance->showVideoAd();
  } else {
    openSubMenu(SubMenuNames::NO_VIDEO_POPUP);
    // Only the arena offers a revive, and it has no menu to explain; the level ends instead.
    reviveNotPaid();
  }
}

void AdsManager::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Finished:
      payReward();
      break;
    case ShowResult::Skipped:
      Debug::LogWarning("Video was skipped.");
      reviveNotPaid();
      break;
    case ShowResult::Failed:
      reviveNotPaid();
      Debug::LogError("Video failed to show.");
      break;
  }
}

void AdsManager::networkRewardedAdCallBack(bool isSucces) {
  if (isSucces) payReward();
  else reviveNotPaid();
}

void AdsManager::DisabelAds() { testMode = true; }

// The unlock is tested before the revive, and with neither flag set the congratulations dialog
// opens. A flag is cleared even when no target was found, so the missed reward is not paid by a
// later video.
void AdsManager::payReward() {
  if (isUnLockLevel) {
    if (auto* target = FindTarget<ILevelUnlockTarget>()) target->UnlockLevel();
    else Debug::LogWarning("AdsManager: no level selection to unlock the level in");
    isUnLockLevel = false;
  } else if (isRevive) {
    if (auto* target = FindTarget<IReviveTarget>()) target->Revive();
    else Debug::LogWarning("AdsManager: no level to revive the player in");
    isRevive = false;
  } else {
    openSubMenu(SubMenuNames::CONGRATS_POPUP);
  }
}

void AdsManager::reviveNotPaid() {
  // Without a pending revive, an unpaid video has no consequence. Clearing the flag before the
  // call also means that a second unpaid report cannot end the level twice.
  if (!isRevive) return;
  isRevive = false;
  if (auto* target = FindTarget<IReviveTarget>()) target->GameOverByNoRevive();
}

void AdsManager::openSubMenu(SubMenuNames menuName) {
  if (auto* menu = FindTarget<ISubMenuHost>()) menu->showSubMenu(menuName);
  else Debug::LogWarning("AdsManager: no main menu to open dialog " + std::to_string(static_cast<int>(menuName)) + " in");
}

void RegisterAdsTypes() {
  auto& r = TypeRegistry::Get();
  // The strings are the registered names and are independent of the C++ identifiers: renaming a
  // member does not change the name it is looked up by.
  r.ComponentType<AdsManager>("AdsManager")
      .field("androidGameId", &AdsManager::androidGameId)
      .field("iosGameId", &AdsManager::iosGameId)
      .field("testMode", &AdsManager::testMode)
      .method("RequestBanner", &AdsManager::RequestBanner)
      .method("RemoveBanner", &AdsManager::RemoveBanner)
      .method("RequestInterstitial", &AdsManager::RequestInterstitial)
      .method("isGamePlayAdReadyToShow", &AdsManager::isGamePlayAdReadyToShow)
      .method("ShowPlacementAd", &AdsManager::ShowPlacementAd)
      .method("showNetworkInterstitial", &AdsManager::showNetworkInterstitial)
      .method("showMenuInterstitial", &AdsManager::showMenuInterstitial)
      .method("ShowPauseAd", &AdsManager::ShowPauseAd)
      .method("isMenuAdReadyToShow", &AdsManager::isMenuAdReadyToShow)
      .method("isAdReady", &AdsManager::isAdReady)
      .method("ShowRewardedAdd", &AdsManager::ShowRewardedAdd)
      .method("HandleShowResult", &AdsManager::HandleShowResult)
      .method("networkRewardedAdCallBack", &AdsManager::networkRewardedAdCallBack)
      .method("DisabelAds", &AdsManager::DisabelAds);
  r.ComponentType<MobileAdsNetwork>("MobileAdsNetwork")
      .field("androidBanner", &MobileAdsNetwork::androidBanner)
      .field("iOSBanner", &MobileAdsNetwork::iOSBanner)
      .field("androidInterstitial", &MobileAdsNetwork::androidInterstitial)
      .field("iOSInterstitial", &MobileAdsNetwork::iOSInterstitial)
      .field("androidVideoAd", &MobileAdsNetwork::androidVideoAd)
      .field("iOSVideoAd", &MobileAdsNetwork::iOSVideoAd)
      .field("createBannerAtStart", &MobileAdsNetwork::createBannerAtStart)
      .method("RequestInterstitial", &MobileAdsNetwork::RequestInterstitial)
      .method("RequestVideoAd", &MobileAdsNetwork::RequestVideoAd)
      .method("RequestBanner", &MobileAdsNetwork::RequestBanner)
      .method("setPosition", &MobileAdsNetwork::setPosition)
      .method("IsInterstitialAvailable", &MobileAdsNetwork::IsInterstitialAvailable)
      .method("IsVideoAvailable", &MobileAdsNetwork::IsVideoAvailable)
      .method("ShowInterstitial", &MobileAdsNetwork::ShowInterstitial)
      .method("showVideoAd", &MobileAdsNetwork::showVideoAd)
      .method("ShowBanner", &MobileAdsNetwork::ShowBanner)
      .method("HideBanner", &MobileAdsNetwork::HideBanner);
}

}  // namespace wv
