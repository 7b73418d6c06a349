#pragma once
namespace wv {
// Registers the roster and country types: AIPlayerData, LocationData,
// CountriesNames, RivalCountryData, RivalsCountryController.
void RegisterRosterTypes();
}  // namespace wv
