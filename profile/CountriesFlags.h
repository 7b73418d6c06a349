#pragma once
// The country table: two-letter codes with display names (each name begins
// with a space; "EW" is " World", no known country), flag pictures by code,
// and detection of the player's country through the geolocation service
// (setting "geolocation.address", endpoint "/json").
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "profile/CountriesNames.h"
#include "profile/LocationData.h"
#include "render/Sprite.h"

namespace wv {

class CountriesFlags {
 public:
  // Code -> display name, the 250 pairs of the table.
  static const std::map<std::string, std::string, std::less<>> countryCodes_NamesMapping;

  // The code a CountriesNames value stands for ("AD" ... "EW"); "" outside the table.
  static std::string CodeOf(CountriesNames country);

  // The flag look-up and the name look-up take the same codes: the table's
  // two letters in either case ("DE", "de" and "De" are all Germany).
  // The table's code for `code` ("de" -> "DE"); "" when it is not in the table.
  static std::string TableCode(std::string_view code);

  // The flag picture named by the code; the world flag ("EW") for an empty
  // code (pass an absent one as ""); no picture for a code outside the table.
  static AssetRef<Sprite> LoadFlag(std::string_view code);
  // The picture name of a code's flag ("flags/de"), without loading it; "" for a bad code.
  static std::string FlagName(std::string_view code);
  static AssetRef<Sprite> LoadFlag(CountriesNames country);

  // The mapped name; for an unknown code logs "CountryShortCode <code>" and
  // returns "United States".
  static std::string GetNameOfCountry(std::string_view code);

  // A uniformly random entry of the whole table ("EW" included).
  static AssetRef<Sprite> getRandomConuntryFlag();
  static std::string GetRandomCountryName();

  // Index of the first option whose text equals `name`; -1 when there is none,
  // the option list is missing or the name is empty.
  static int GetIndexByName(const std::vector<std::string>* optionTexts, std::string_view name);

  // Asks the geolocation service for the device's country, as a routine of
  // `owner`; `done` runs once when it ends: (null, true) on a network error
  // (after the warning "Error While Sending: <error>"), (null, false) when the
  // answer is not JSON or has no countryCode (after a warning saying so),
  // otherwise (the answer, false). An HTTP error status is not a network
  // error: its body is read like any other.
  using LocationCallback = std::function<void(const LocationData* location, bool isNetworkError)>;
  static void GetLocation(Component* owner, LocationCallback done);

  // Reads a geolocation answer; false with `why` when it is not usable.
  static bool ParseLocation(std::string_view body, LocationData& out, std::string& why);
};

}  // namespace wv
