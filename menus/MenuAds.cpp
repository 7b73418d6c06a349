#include "menus/MenuAds.h"

// Until the ad placement manager is part of the game, no ad manager exists.
namespace wv::MenuAds {

bool Exists() { return false; }
void RemoveBanner() {}
void RequestBanner() {}
void DisabelAds() {}
bool isMenuAdReadyToShow() { return false; }
void showMenuInterstitial() {}
bool isAdReady() { return false; }
void ShowRewardedForGold() {}
void ShowRewardedForLevelUnlock() {}
void ClearLevelUnlock() {}

}  // namespace wv::MenuAds
