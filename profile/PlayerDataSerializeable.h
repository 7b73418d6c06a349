/*
 * Defines the root record of the save file and the binding that lets the NRBF code walk it. The
 * record only holds data. NrbfRecord supplies the class and library names and one Fields routine
 * that hands each member to a visitor together with its stored name. Reading and writing can share
 * that routine, because Self is deduced as const or mutable from the record passed in.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "nrbf/NrbfBinding.h"
#include "profile/AppsListAndroid.h"
#include "profile/GameAssembly.h"
#include "profile/PlayerCar.h"
#include "profile/PlayerEnvironment.h"

namespace wv {

// The whole persistent state of the player, stored as the root of the save file. The
// initial values are those of a freshly constructed profile; lists start null.
struct PlayerDataSerializeable {
  int32_t PlayerGold = 10000;
  int32_t PlayerCash = 100000;
  int32_t Rank = 1;
  int32_t xpoints = 0;
  // A disengaged optional is a null list, which is a different state from an engaged empty one, so
  // test it before use. The entries are shared pointers and can be null themselves.
  std::optional<NrbfList<std::shared_ptr<PlayerCar>>> CarsList;
  std::optional<NrbfList<int32_t>> StarsList;
  std::optional<NrbfList<std::shared_ptr<PlayerEnvironment>>> envioronmentList;
  // A 1-based ID, not an index: 1 selects entry 0 of CarsList. CurrentEnvironment works the same
  // way on envioronmentList.
  int32_t CurrentSelectedVehicle = 1;
  int32_t CurrentMode = 1;
  int32_t CurrentEnvironment = 1;
  int32_t multiplayerLevel = 1;
  // Counts from 0, unlike the selections above, so 0 is a valid choice.
  int32_t SelectedControl = 0;
  bool isSoundOn = true;
  bool isPromoClicked = false;
  int32_t currentSelectLevel = 1;
  bool isRateUSDone = false;
  bool isPlayerNameSet = false;
  int32_t LastUnlockedLevel = 1;
  float BestTime = 0;
  bool isMissileTutorialDone = false;
  bool isNotFirstTime = false;
  std::optional<std::string> playerName = "Player";
  bool isRacingModeOn = true;
  float BestAirTime = 0;
  float SensivityValue = 1.0f;
  // Starts null, whereas playerName and countryCode start with text; all three can be null in a
  // loaded file.
  std::optional<std::string> userId;
  bool isLogedIn = false;
  bool isLogedInWithFB = false;
  std::optional<std::string> countryCode = "EW";
  bool removeAds = false;
  bool autoSelectCountry = true;
  bool isHighQuality = false;
  int32_t playerAwatarId = 0;
  std::optional<NrbfList<std::shared_ptr<AppsListAndroid>>> onlineAdsData;
  int32_t lastPromoVersion = 0;
};

template <>
struct NrbfRecord<PlayerDataSerializeable> {
  static constexpr std::string_view className = "PlayerDataSerializeable";
  static constexpr std::string_view library = kGameAssembly;
  // The quoted names identify the members in the file, so keep their odd spellings; a member added
  // to the struct is not visited until it gets a line here.
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("PlayerGold", r.PlayerGold);
    v("PlayerCash", r.PlayerCash);
    v("Rank", r.Rank);
    v("xpoints", r.xpoints);
    v("CarsList", r.CarsList);
    v("StarsList", r.StarsList);
    v("envioronmentList", r.envioronmentList);
    v("CurrentSelectedVehicle", r.CurrentSelectedVehicle);
    v("CurrentMode", r.CurrentMode);
    v("CurrentEnvironment", r.CurrentEnvironment);
    v("multiplayerLevel", r.multiplayerLevel);
    v("SelectedControl", r.SelectedControl);
    v("isSoundOn", r.isSoundOn);
    v("isPromoClicked", r.isPromoClicked);
    v("currentSelectLevel", r.currentSelectLevel);
    v("isRateUSDone", r.isRateUSDone);
    v("isPlayerNameSet", r.isPlayerNameSet);
    v("LastUnlockedLevel", r.LastUnlockedLevel);
    v("BestTime", r.BestTime);
    v("isMissileTutorialDone", r.isMissileTutorialDone);
    v("isNotFirstTime", r.isNotFirstTime);
    v("playerName", r.playerName);
    v("isRacingModeOn", r.isRacingModeOn);
    v("BestAirTime", r.BestAirTime);
    v("SensivityValue", r.SensivityValue);
    v("userId", r.userId);
    v("isLogedIn", r.isLogedIn);
    v("isLogedInWithFB", r.isLogedInWithFB);
    v("countryCode", r.countryCode);
    v("removeAds", r.removeAds);
    v("autoSelectCountry", r.autoSelectCountry);
    v("isHighQuality", r.isHighQuality);
    v("playerAwatarId", r.playerAwatarId);
    v("onlineAdsData", r.onlineAdsData);
    v("lastPromoVersion", r.lastPromoVersion);
  }
};

}  // namespace wv
