/*
 * Forwards the menus' ad requests to the AdsManager, looked up afresh on each call, and sets its
 * static flags to tell which reward the next video pays.
 */
#include "menus/MenuAds.h"

#include "ads/AdsManager.h"

namespace wv::MenuAds {
namespace {

AdsManager* Ads() { return AdsManager::instance; }

}  // namespace

bool Exists() { return Ads() != nullptr; }

void RemoveBanner() {
  if (AdsManager* a = Ads()) a->RemoveBanner();
}

void DisabelAds() {
  if (AdsManager* a = Ads()) a->DisabelAds();
}

bool isMenuAdReadyToShow() { return Ads() && Ads()->isMenuAdReadyToShow(); }

void showMenuInterstitial() {
  if (AdsManager* a = Ads()) a->showMenuInterstitial();
}

bool isAdReady() { return Ads() && Ads()->isAdReady(); }

void ShowRewardedForGold() {
  AdsManager::isUnLockLevel = false;
  if (AdsManager* a = Ads()) a->ShowRewardedAdd();
}

void ShowRewardedForLevelUnlock() {
  // The flags are static and written ahead of the request, so they change even when no manager
  // exists.
  AdsManager::isUnLockLevel = true;
  AdsManager::isRevive = false;
  if (AdsManager* a = Ads()) a->ShowRewardedAdd();
}

void ClearLevelUnlock() { AdsManager::isUnLockLevel = false; }

}  // namespace wv::MenuAds
