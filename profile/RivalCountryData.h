#pragma once
// Rival data of one country (scene data on the menu scene): the countries
// whose bots come first in the roster when the player is from countryCode,
// and this country's own bot names, comma separated.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"

namespace wv {

class RivalCountryData : public Component {
 public:
  std::string countryCode;
  std::vector<std::string> rivalsCountryCodes;  // in roster order
  std::string countryBotNames;                  // "Ali,Sara,..." (split at each comma, not trimmed)
  // Rival code -> that country's names; built by RivalsCountryController::SetRivalCountry.
  std::optional<std::map<std::string, std::vector<std::string>>> rivalCountryBotNames;

  // A random name of that rival country; "bot" when it has none here.
  std::string GetRandomBotName(const std::string& rivalCCode) const;
  // A random name of this country's own list.
  std::string GetRandomPlayerName() const;

  // The names of countryBotNames.
  std::vector<std::string> BotNames() const;
};

}  // namespace wv
