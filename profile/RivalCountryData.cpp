/*
 * Splits a country's comma-separated names and picks from them at random.
 */
#include "profile/RivalCountryData.h"

#include "math/Random.h"

namespace wv {

namespace {

// Needs a non-empty list; BotNames yields at least one string, and GetRandomBotName checks first.
const std::string& PickOne(const std::vector<std::string>& names) {
  return names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
}

}  // namespace

std::vector<std::string> RivalCountryData::BotNames() const {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = countryBotNames.find(',', start);
    // "Ali,Sara" gives "Ali" from 0 and "Sara" from 4; a trailing comma adds an empty name.
    out.push_back(countryBotNames.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string RivalCountryData::GetRandomBotName(const std::string& rivalCCode) const {
  if (!rivalCountryBotNames) return "bot";
  auto it = rivalCountryBotNames->find(rivalCCode);
  if (it == rivalCountryBotNames->end() || it->second.empty()) return "bot";
  return PickOne(it->second);
}

std::string RivalCountryData::GetRandomPlayerName() const { return PickOne(BotNames()); }

}  // namespace wv
