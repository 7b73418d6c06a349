/*
 * Selects the rival data for the player's country and gathers its rivals' bot names.
 */
#include "profile/RivalsCountryController.h"

#include "profile/PlayerDataController.h"

namespace wv {

void RivalsCountryController::Awake() { Instance = this; }

void RivalsCountryController::Start() {
  if (PlayerDataController* store = PlayerDataController::Instance)
    SetRivalCountry(store->playerData.countryCode.value_or(""));
}

void RivalsCountryController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void RivalsCountryController::SetRivalCountry(const std::string& countryCode) {
  // Cleared first, so an unknown code leaves no earlier selection behind.
  countryData = nullptr;
  RivalCountryData* selected = nullptr;
  for (auto& entry : rivalCountryDataList)
    if (entry && entry->countryCode == countryCode) {
      selected = entry.get();
      break;
    }
  if (!selected) return;
  countryData = selected;
  // Starts from an empty map, so selecting again rebuilds it.
  selected->rivalCountryBotNames.emplace();
  // There is no break here: if entries share a code, the last one's names win.
  for (const std::string& rival : selected->rivalsCountryCodes)
    for (auto& entry : rivalCountryDataList)
      if (entry && entry->countryCode == rival) (*selected->rivalCountryBotNames)[rival] = entry->BotNames();
}

}  // namespace wv
