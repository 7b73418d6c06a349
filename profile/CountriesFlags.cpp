/*
 * Turns country codes into display names and flag pictures, and asks a web service which country
 * the device is in. One constant table feeds everything: CodeOf indexes it by enum value, and the
 * map built from it at start-up answers look-ups by code. Codes from outside pass through
 * TableCode, which normalises the case and rejects unknown ones. The location request runs as a
 * routine that sends a WebRequest, waits for it and reports through a callback exactly one time
 * when it reaches its end.
 */
#include "profile/CountriesFlags.h"

#include <array>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "math/Random.h"
#include "web/JsonMapper.h"
#include "web/WebRequest.h"

namespace wv {

namespace {

// One row of the table. A row's position is its CountriesNames value, so a country must be added
// at the same place in both, with kCountriesCount raised to match. Too many rows do not compile,
// but too few would leave null pointers at the end, which CodeOf and the map would then read.
struct CountryEntry {
  const char* code;
  const char* name;
};

// In CountriesNames order.
constexpr std::array<CountryEntry, kCountriesCount> kCountries = {{
    {"AD", " Andorra"},
    {"AE", " United Arab Emirates"},
    {"AF", " Afghanistan"},
    {"AG", " Antigua and Barbuda"},
    {"AI", " Anguilla"},
    {"AL", " Albania"},
    {"AM", " Armenia"},
    {"AO", " Angola"},
    {"AQ", " Antarctica"},
    {"AR", " Argentina"},
    {"AS", " American Samoa"},
    {"AT", " Austria"},
    {"AU", " Australia"},
    {"AW", " Aruba"},
    {"AX", " Åland Islands"},
    {"AZ", " Azerbaijan"},
    {"BA", " Bosnia and Herzegovina"},
    {"BB", " Barbados"},
    {"BD", " Bangladesh"},
    {"BE", " Belgium"},
    {"BF", " Burkina Faso"},
    {"BG", " Bulgaria"},
    {"BH", " Bahrain"},
    {"BI", " Burundi"},
    {"BJ", " Benin"},
    {"BL", " Saint Barthélemy"},
    {"BM", " Bermuda"},
    {"BN", " Brunei Darussalam"},
    {"BO", " Bolivia"},
    {"BQ", " Bonaire"},
    {"BR", " Brazil"},
    {"BS", " Bahamas"},
    {"BT", " Bhutan"},
    {"BV", " Bouvet Island"},
    {"BW", " Botswana"},
    {"BY", " Belarus"},
    {"BZ", " Belize"},
    {"CA", " Canada"},
    {"CC", " Cocos (Keeling) Islands"},
    {"CD", " Congo"},
    {"CF", " Central African Republic"},
    {"CG", " Congo"},
    {"CH", " Switzerland"},
    {"CI", " Côte d'Ivoire"},
    {"CK", " Cook Islands"},
    {"CL", " Chile"},
    {"CM", " Cameroon"},
    {"CN", " China"},
    {"CO", " Colombia"},
    {"CR", " Costa Rica"},
    {"CU", " Cuba"},
    {"CV", " Cabo Verde"},
    {"CW", " Curaçao"},
    {"CX", " Christmas Island"},
    {"CY", " Cyprus"},
    {"CZ", " Czech Republic"},
    {"DE", " Germany"},
    {"DJ", " Djibouti"},
    {"DK", " Denmark"},
    {"DM", " Dominica"},
    {"DO", " Dominican Republic"},
    {"DZ", " Algeria"},
    {"EC", " Ecuador"},
    {"EE", " Estonia"},
    {"EG", " Egypt"},
    {"EH", " Western Sahara"},
    {"ER", " Eritrea"},
    {"ES", " Spain"},
    {"ET", " Ethiopia"},
    {"FI", " Finland"},
    {"FJ", " Fiji"},
    {"FK", " Falkland Islands (Malvinas)"},
    {"FM", " Micronesia"},
    {"FO", " Faroe Islands"},
    {"FR", " France"},
    {"GA", " Gabon"},
    {"GB", " United Kingdom of Great Britain"},
    {"GD", " Grenada"},
    {"GE", " Georgia"},
    {"GF", " French Guiana"},
    {"GG", " Guernsey"},
    {"GH", " Ghana"},
    {"GI", " Gibraltar"},
    {"GL", " Greenland"},
    {"GM", " Gambia"},
    {"GN", " Guinea"},
    {"GP", " Guadeloupe"},
    {"GQ", " Equatorial Guinea"},
    {"GR", " Greece"},
    {"GS", " South Georgia and the South Sandwich Islands"},
    {"GT", " Guatemala"},
    {"GU", " Guam"},
    {"GW", " Guinea-Bissau"},
    {"GY", " Guyana"},
    {"HK", " Hong Kong"},
    {"HM", " Heard Island and McDonald Islands"},
    {"HN", " Honduras"},
    {"HR", " Croatia"},
    {"HT", " Haiti"},
    {"HU", " Hungary"},
    {"ID", " Indonesia"},
    {"IE", " Ireland"},
    {"IL", " Israel"},
    {"IM", " Isle of Man"},
    {"IN", " India"},
    {"IO", " British Indian Ocean Territory"},
    {"IQ", " Iraq"},
    {"IR", " Iran"},
    {"IS", " Iceland"},
    {"IT", " Italy"},
    {"JE", " Jersey"},
    {"JM", " Jamaica"},
    {"JO", " Jordan"},
    {"JP", " Japan"},
    {"KE", " Kenya"},
    {"KG", " Kyrgyzstan"},
    {"KH", " Cambodia"},
    {"KI", " Kiribati"},
    {"KM", " Comoros"},
    {"KN", " Saint Kitts and Nevis"},
    {"KP", " Korea"},
    {"KR", " Korea"},
    {"KW", " Kuwait"},
    {"KY", " Cayman Islands"},
    {"KZ", " Kazakhstan"},
    {"LA", " Lao People's Democratic Republic"},
    {"LB", " Lebanon"},
    {"LC", " Saint Lucia"},
    {"LI", " Liechtenstein"},
    {"LK", " Sri Lanka"},
    {"LR", " Liberia"},
    {"LS", " Lesotho"},
    {"LT", " Lithuania"},
    {"LU", " Luxembourg"},
    {"LV", " Latvia"},
    {"LY", " Libya"},
    {"MA", " Morocco"},
    {"MC", " Monaco"},
    {"MD", " Moldova"},
    {"ME", " Montenegro"},
    {"MF", " Saint Martin (French part)"},
    {"MG", " Madagascar"},
    {"MH", " Marshall Islands"},
    {"MK", " Macedonia"},
    {"ML", " Mali"},
    {"MM", " Myanmar"},
    {"MN", " Mongolia"},
    {"MO", " Macao"},
    {"MP", " Northern Mariana Islands"},
    {"MQ", " Martinique"},
    {"MR", " Mauritania"},
    {"MS", " Montserrat"},
    {"MT", " Malta"},
    {"MU", " Mauritius"},
    {"MV", " Maldives"},
    {"MW", " Malawi"},
    {"MX", " Mexico"},
    {"MY", " Malaysia"},
    {"MZ", " Mozambique"},
    {"NA", " Namibia"},
    {"NC", " New Caledonia"},
    {"NE", " Niger"},
    {"NF", " Norfolk Island"},
    {"NG", " Nigeria"},
    {"NI", " Nicaragua"},
    {"NL", " Netherlands"},
    {"NO", " Norway"},
    {"NP", " Nepal"},
    {"NR", " Nauru"},
    {"NU", " Niue"},
    {"NZ", " New Zealand"},
    {"OM", " Oman"},
    {"PA", " Panama"},
    {"PE", " Peru"},
    {"PF", " French Polynesia"},
    {"PG", " Papua New Guinea"},
    {"PH", " Philippines"},
    {"PK", " Pakistan"},
    {"PL", " Poland"},
    {"PM", " Saint Pierre and Miquelon"},
    {"PN", " Pitcairn"},
    {"PR", " Puerto Rico"},
    {"PS", " Palestine"},
    {"PT", " Portugal"},
    {"PW", " Palau"},
    {"PY", " Paraguay"},
    {"QA", " Qatar"},
    {"RE", " Réunion"},
    {"RO", " Romania"},
    {"RS", " Serbia"},
    {"RU", " Russian Federation"},
    {"RW", " Rwanda"},
    {"SA", " Saudi Arabia"},
    {"SB", " Solomon Islands"},
    {"SC", " Seychelles"},
    {"SD", " Sudan"},
    {"SE", " Sweden"},
    {"SG", " Singapore"},
    {"SH", " Saint Helena"},
    {"SI", " Slovenia"},
    {"SJ", " Svalbard and Jan Mayen"},
    {"SK", " Slovakia"},
    {"SL", " Sierra Leone"},
    {"SM", " San Marino"},
    {"SN", " Senegal"},
    {"SO", " Somalia"},
    {"SR", " Suriname"},
    {"SS", " South Sudan"},
    {"ST", " Sao Tome and Principe"},
    {"SV", " El Salvador"},
    {"SX", " Sint Maarten (Dutch part)"},
    {"SY", " Syrian Arab Republic"},
    {"SZ", " Swaziland"},
    {"TC", " Turks and Caicos Islands"},
    {"TD", " Chad"},
    {"TF", " French Southern Territories"},
    {"TG", " Togo"},
    {"TH", " Thailand"},
    {"TJ", " Tajikistan"},
    {"TK", " Tokelau"},
    {"TL", " Timor-Leste"},
    {"TM", " Turkmenistan"},
    {"TN", " Tunisia"},
    {"TO", " Tonga"},
    {"TR", " Turkey"},
    {"TT", " Trinidad and Tobago"},
    {"TV", " Tuvalu"},
    {"TW", " Taiwan"},
    {"TZ", " Tanzania"},
    {"UA", " Ukraine"},
    {"UG", " Uganda"},
    {"UM", " United States Minor Outlying Islands"},
    {"US", " United States of America"},
    {"UY", " Uruguay"},
    {"UZ", " Uzbekistan"},
    {"VA", " Holy See"},
    {"VC", " Saint Vincent and the Grenadines"},
    {"VE", " Venezuela"},
    {"VG", " Virgin Islands British"},
    {"VI", " Virgin Islands U.S."},
    {"VN", " Viet Nam"},
    {"VU", " Vanuatu"},
    {"WF", " Wallis and Futuna"},
    {"WS", " Samoa"},
    {"YE", " Yemen"},
    {"YT", " Mayotte"},
    {"ZA", " South Africa"},
    {"ZM", " Zambia"},
    {"ZW", " Zimbabwe"},
    {"EW", " World"},
}};

// 65536 bytes, set on the location request in place of the general web limit, as the expected
// answer is one small JSON object.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// Compares plain ASCII ranges, so the result does not depend on the locale. A single accented
// letter such as "Å" is two bytes in UTF-8 and passes the size test, but neither byte is a letter
// here. The size is tested first, which keeps the two index reads in range.
bool IsTwoLetters(std::string_view code) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return code.size() == 2 && letter(code[0]) && letter(code[1]);
}

// The callback is taken by value because the routine outlives the call that started it; a
// reference could dangle after the first co_await. Each way out calls it once and then ends.
Routine LocationRoutine(CountriesFlags::LocationCallback done) {
  // Slashes at the end are removed so that adding "/json" gives a single one. A setting made only
  // of slashes therefore becomes empty and is treated like a missing one: a warning, then the
  // network error result.
  std::string address = Settings::GetString("geolocation.address");
  while (!address.empty() && address.back() == '/') address.pop_back();
  if (address.empty()) {
    Debug::LogWarning("Error While Sending: no geolocation address is set");
    done(nullptr, true);
    co_return;
  }
  auto request = WebRequest::Get(address + "/json");
  request->SetTimeout(Settings::GetFloat("geolocation.timeoutSeconds", 15.0f));
  request->SetMaxResponseBytes(kMaxAnswerBytes);
  // Sent without a callback, since the loop below watches isDone instead. If no web service is
  // running, the request is already done here and the loop does not wait at all. Otherwise the
  // answer is noticed at the first check after it arrives, with checks about 0.1 seconds apart.
  request->Send();
  // Real seconds: a menu opened at a tiny time scale still gets its answer.
  while (!request->isDone()) co_await WaitForRealSeconds{0.1f};
  // Only a failed transfer stops here. An error status such as 404 goes on to the parser, so an
  // HTML error page ends as an unusable answer, with false for the network error flag.
  if (request->isNetworkError()) {
    Debug::LogWarning("Error While Sending: " + request->error());
    done(nullptr, true);
    co_return;
  }
  LocationData location;
  std::string why;
  if (!CountriesFlags::ParseLocation(request->text(), location, why)) {
    Debug::LogWarning("Geolocation answer not used: " + why);
    done(nullptr, false);
    co_return;
  }
  // The pointer refers to a local of this routine and is valid only during the call; a callback
  // that needs the data later must copy it.
  done(&location, false);
}

}  // namespace

// The common gate for codes: "de" gives "DE", while "D1", "DEU" and "XX" give an empty string. The
// first two fail the letter test and the last is missing from the map. Callers can use the result
// as a key without further checks.
std::string CountriesFlags::TableCode(std::string_view code) {
  if (!IsTwoLetters(code)) return {};
  std::string upper = ToUpper(code);
  return countryCodes_NamesMapping.count(upper) ? upper : std::string();
}

// Built during static initialisation, which works because kCountries is constexpr and so is ready
// before any such code runs. emplace keeps the first row if a code appears twice. Names are not
// unique, as "CD" and "CG" are both " Congo", so the map cannot be turned round to find a code by
// name.
const std::map<std::string, std::string, std::less<>> CountriesFlags::countryCodes_NamesMapping = [] {
  std::map<std::string, std::string, std::less<>> m;
  for (const auto& c : kCountries) m.emplace(c.code, c.name);
  return m;
}();

// The range test covers enum values cast from plain integers, including negative ones, before they
// are used as an index.
std::string CountriesFlags::CodeOf(CountriesNames country) {
  int i = static_cast<int>(country);
  return i >= 0 && i < kCountriesCount ? kCountries[static_cast<size_t>(i)].code : "";
}

std::string CountriesFlags::FlagName(std::string_view code) {
  // Only a truly empty code becomes the world flag, giving "flags/ew"; an unknown code such as
  // "XX" gives no name at all. The replacement has to come before TableCode, which returns an
  // empty string for both.
  if (code.empty()) code = "EW";
  // Codes also arrive from other players: only a code of the table names a picture.
  std::string key = TableCode(code);
  return key.empty() ? std::string() : "flags/" + ToLower(key);
}

AssetRef<Sprite> CountriesFlags::LoadFlag(std::string_view code) {
  std::string name = FlagName(code);
  // A rejected code returns an empty reference without asking Assets to load anything.
  if (name.empty()) return {};
  return AssetRef<Sprite>(name, Assets::Load<Sprite>(name));
}

// A value outside the table becomes an empty code and so shows the world flag, not a missing
// picture.
AssetRef<Sprite> CountriesFlags::LoadFlag(CountriesNames country) { return LoadFlag(CodeOf(country)); }

std::string CountriesFlags::GetNameOfCountry(std::string_view code) {
  // A rejected code is looked up as an empty string, which is no key of the map, so it falls
  // through to the log line and the fixed name. That name has no leading space, unlike the names
  // from the table.
  auto it = countryCodes_NamesMapping.find(TableCode(code));
  if (it != countryCodes_NamesMapping.end()) return it->second;
  Debug::Log("CountryShortCode " + std::string(code));
  return "United States";
}

AssetRef<Sprite> CountriesFlags::getRandomConuntryFlag() {
  return LoadFlag(static_cast<CountriesNames>(Random::Range(0, kCountriesCount)));
}

// Returns a two-letter code such as "DE", not a display name; GetNameOfCountry turns it into one.
std::string CountriesFlags::GetRandomCountryName() {
  return CodeOf(static_cast<CountriesNames>(Random::Range(0, kCountriesCount)));
}

// The match is exact, including case and spaces: " Germany" from the table does not match an
// option reading "Germany". With equal texts the lowest index wins.
int CountriesFlags::GetIndexByName(const std::vector<std::string>* optionTexts, std::string_view name) {
  if (!optionTexts || name.empty()) return -1;
  for (size_t i = 0; i < optionTexts->size(); ++i)
    if ((*optionTexts)[i] == name) return static_cast<int>(i);
  return -1;
}

void CountriesFlags::GetLocation(Component* owner, LocationCallback done) {
  // Without an owner or a callback no request is made, and a callback that was passed is not
  // called.
  if (!owner || !done) return;
  owner->StartCoroutine(LocationRoutine(std::move(done)));
}

bool CountriesFlags::ParseLocation(std::string_view body, LocationData& out, std::string& why) {
  // Parsed into a new object because the mapper leaves fields alone when their key is missing;
  // reading straight into out could mix an old location with the new answer. It also leaves out
  // untouched on failure.
  LocationData parsed;
  if (!JsonMapper::FromJson(body, parsed, &why)) return false;
  // Valid JSON can still lack the one field needed here, for example {} or an empty countryCode.
  // Whether the code is in the table is not tested at this point; the look-ups do that when it is
  // used.
  if (parsed.countryCode.empty()) {
    why = "the answer has no countryCode";
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace wv
