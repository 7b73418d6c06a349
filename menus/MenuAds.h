#pragma once
// The ad manager as the menus call it. Each call does nothing (or answers
// false) while no ad manager exists, as in a scene opened without the menu.
namespace wv::MenuAds {

bool Exists();
// The banner is for gameplay screens: menus only ever hide it.
void RemoveBanner();
void DisabelAds();
bool isMenuAdReadyToShow();
void showMenuInterstitial();
// A rewarded video is ready (the level panel's free-unlock look).
bool isAdReady();
// A rewarded video paying the congratulations gold: clears the level-unlock flag first.
void ShowRewardedForGold();
// A rewarded video paying a level unlock: sets the level-unlock flag, clears the revive flag.
void ShowRewardedForLevelUnlock();
// The level-unlock reward was paid.
void ClearLevelUnlock();

}  // namespace wv::MenuAds
