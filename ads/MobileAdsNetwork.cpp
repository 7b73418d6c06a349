/*
 * Creates the three advert formats, loads them and connects their events to the handlers at the
 * end. Start requests the interstitial and the rewarded video, and the banner if it is enabled.
 * The outcome of a rewarded video goes to AdsManager: true as soon as the reward is earned, false
 * when the video closes unearned or cannot be shown. rewardEarned_ links the opening, reward and
 * closing events of one show.
 */
#include "ads/MobileAdsNetwork.h"

#include "ads/AdsManager.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Text.h"

namespace wv {
namespace {

std::string Id(const char* key, const char* fallback) {
  // The prefix is added here, so the key "androidBanner" reads the setting
  // "ads.network.androidBanner".
  return Settings::GetString(std::string("ads.network.") + key, fallback);
}

// Handlers reach the wrapper through a handle: an event that arrives after it
// is gone does nothing.
template <class... Args>
auto Bind(MobileAdsNetwork* self, void (MobileAdsNetwork::*handler)(Args...)) {
  // The argument types are deduced from the handler, so one helper serves events with and without
  // a payload.
  Ref<MobileAdsNetwork> ref(self);
  return [ref, handler](Args... args) {
    if (MobileAdsNetwork* s = ref.get()) (s->*handler)(args...);
  };
}

}  // namespace

MobileAdsNetwork::MobileAdsNetwork()
    : androidBanner(Id("androidBanner", "house-android-banner")),
      iOSBanner(Id("iOSBanner", "house-ios-banner")),
      androidInterstitial(Id("androidInterstitial", "house-android-interstitial")),
      iOSInterstitial(Id("iOSInterstitial", "house-ios-interstitial")),
      androidVideoAd(Id("androidVideoAd", "house-android-rewarded")),
      iOSVideoAd(Id("iOSVideoAd", "house-ios-rewarded")) {}

void MobileAdsNetwork::Awake() {
  instance = this;
  SurviveSceneLoads(gameObject());
}

void MobileAdsNetwork::Start() {
  RequestInterstitial();
  RequestVideoAd();
  if (createBannerAtStart) {
    RequestBanner();
    HideBanner();
  }
}

void MobileAdsNetwork::OnDestroy() {
  if (instance == this) instance = nullptr;
  // The banner is destroyed explicitly, while the other two formats are only released with their
  // shared pointers.
  if (bannerView) bannerView->Destroy();
}

void MobileAdsNetwork::RequestInterstitial() {
  // The new object takes the place of the old one at once, so IsInterstitialAvailable answers by
  // the new ad's loading state from here on.
  interstitial = InterstitialAd::Create(androidInterstitial);
  interstitial->OnAdLoaded.Add(Bind(this, &MobileAdsNetwork::HandleInterstitialLoaded));
  interstitial->OnAdFailedToLoad.Add(Bind(this, &MobileAdsNetwork::HandleInterstitialFailedToLoad));
  interstitial->OnAdOpening.Add(Bind(this, &MobileAdsNetwork::HandleInterstitialOpened));
  interstitial->OnAdClosed.Add(Bind(this, &MobileAdsNetwork::HandleInterstitialClosed));
  interstitial->OnAdFailedToShow.Add(Bind(this, &MobileAdsNetwork::HandleInterstitialFailedToShow));
  // Loading starts after the handlers are attached, so that no load event can be missed.
  interstitial->LoadAd(createAdRequest());
}

void MobileAdsNetwork::RequestVideoAd() {
  // The handlers are attached once, on creation. The object is reused for each reload, so
  // attaching them again would run them several times per event and report one reward repeatedly.
  if (!rewardBasedVideo) {
    rewardBasedVideo = RewardedVideoAd::Create(androidVideoAd);
    rewardBasedVideo->OnAdLoaded.Add(Bind(this, &MobileAdsNetwork::HandleVideoAdLoaded));
    rewardBasedVideo->OnAdFailedToLoad.Add(Bind(this, &MobileAdsNetwork::HandleVideoAdFailedToLoad));
    rewardBasedVideo->OnAdOpening.Add(Bind(this, &MobileAdsNetwork::HandleVideoAdOpened));
    rewardBasedVideo->OnAdClosed.Add(Bind(this, &MobileAdsNetwork::HandleVideoAdClosed));
    rewardBasedVideo->OnUserEarnedReward.Add(Bind(this, &MobileAdsNetwork::HandleUserEarnedReward));
    rewardBasedVideo->OnAdFailedToShow.Add(Bind(this, &MobileAdsNetwork::HandleVideoAdFailedToShow));
  }
  rewardBasedVideo->LoadAd(createAdRequest());
}

void MobileAdsNetwork::RequestBanner() {
  // One banner at a time: a new request replaces the old banner.
  if (bannerView) bannerView->Destroy();
  bannerView = BannerView::Create(androidBanner, AdSize::Banner(), AdPosition::Top);
  bannerView->OnAdLoaded.Add(Bind(this, &MobileAdsNetwork::HandleAdLoaded));
  bannerView->OnAdLoaded.Add(Bind(this, &MobileAdsNetwork::HandleAdOpened));
  bannerView->OnAdFailedToLoad.Add(Bind(this, &MobileAdsNetwork::HandleAdFailedToLoad));
  bannerView->OnAdClosed.Add(Bind(this, &MobileAdsNetwork::HandleAdClosed));
  bannerView->LoadAd(createAdRequest());
}

// The position is not remembered: RequestBanner creates its banner at the top centre, so this has
// to be called again after a new request.
void MobileAdsNetwork::setPosition(bool isGamePlay) {
  if (bannerView) bannerView->SetPosition(isGamePlay ? AdPosition::TopRight : AdPosition::Top);
}

AdRequest MobileAdsNetwork::createAdRequest() { return AdRequest{}; }

// The pointer test covers the time before Start, when no interstitial has been created.
bool MobileAdsNetwork::IsInterstitialAvailable() { return interstitial && interstitial->IsLoaded(); }

bool MobileAdsNetwork::IsVideoAvailable() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void MobileAdsNetwork::ShowInterstitial() {
  if (IsInterstitialAvailable()) interstitial->Show();
  else Debug::Log("Interstitial is not ready yet.");
  // Runs whether or not an ad was shown, and replaces one that is still loading; callers that can
  // wait should check IsInterstitialAvailable first.
  RequestInterstitial();
}

// Offers no fallback and returns no result. ShowRewardedAdd checks IsVideoAvailable before
// calling, and the outcome arrives through the event handlers below.
void MobileAdsNetwork::showVideoAd() {
  if (rewardBasedVideo) rewardBasedVideo->Show();
}

void MobileAdsNetwork::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void MobileAdsNetwork::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void MobileAdsNetwork::logLoadError(const LoadAdError& error) {
  Debug::Log("Load error string: " + error.ToString());
  Debug::Log("Response info: " + error.responseInfo.ToString());
}

void MobileAdsNetwork::HandleAdLoaded() { Debug::Log("HandleAdLoaded event received."); }
void MobileAdsNetwork::HandleAdOpened() { Debug::Log("HandleAdOpened event received"); }
void MobileAdsNetwork::HandleAdFailedToLoad(const LoadAdError& error) { logLoadError(error); }
void MobileAdsNetwork::HandleAdClosed() { Debug::Log("HandleAdClosed event received"); }

void MobileAdsNetwork::HandleInterstitialLoaded() { Debug::Log("HandleInterstitialLoaded event received."); }
void MobileAdsNetwork::HandleInterstitialFailedToLoad(const LoadAdError& error) { logLoadError(error); }
void MobileAdsNetwork::HandleInterstitialOpened() { Debug::Log("HandleInterstitialOpened event received"); }
void MobileAdsNetwork::HandleInterstitialClosed() { Debug::Log("HandleInterstitialClosed event received"); }
void MobileAdsNetwork::HandleInterstitialFailedToShow(const AdError& error) {
  Debug::Log("HandleInterstitialFailedToShow event received: " + error.message);
}

void MobileAdsNetwork::HandleVideoAdLoaded() { Debug::Log("HandleVideoAdLoaded event received."); }
void MobileAdsNetwork::HandleVideoAdFailedToLoad(const LoadAdError& error) { logLoadError(error); }

void MobileAdsNetwork::HandleVideoAdOpened() {
  // Each show starts as unearned, so a reward from an earlier video cannot count for this one.
  rewardEarned_ = false;
  Debug::Log("HandleAdOpened event received");
}

void MobileAdsNetwork::HandleVideoAdClosed() {
  RequestVideoAd();
  Debug::Log("HandleVideoAdClosed event received");
  // Opened, rewarded, closed: true was already reported, so nothing more is sent. Opened, closed:
  // the flag is still false, and the manager is told that the reward was not earned.
  if (!rewardEarned_) rewardNotEarned();
  rewardEarned_ = false;
}

void MobileAdsNetwork::HandleVideoAdFailedToShow(const AdError& error) {
  RequestVideoAd();
  Debug::Log("HandleVideoAdFailedToShow event received: " + error.message);
  // Reports the failure directly instead of waiting for a close event, so a pending revive is
  // settled here.
  rewardNotEarned();
}

void MobileAdsNetwork::HandleUserEarnedReward(const AdReward& reward) {
  // The flag is set before the manager is told, so the later close event does not report the same
  // video as unpaid. The amount and type are only logged; the manager's flags decide what the
  // player gets.
  rewardEarned_ = true;
  if (AdsManager::instance) AdsManager::instance->networkRewardedAdCallBack(true);
  Debug::Log("User rewarded with: " + ToText(reward.amount) + " " + reward.type);
}

void MobileAdsNetwork::rewardNotEarned() {
  if (AdsManager::instance) AdsManager::instance->networkRewardedAdCallBack(false);
}

}  // namespace wv
