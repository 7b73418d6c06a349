/*
 * Describes the roster and location types to the shared TypeRegistry: two plain structures, the
 * country code enumeration and the two components that hold rival data. Its single function only
 * records names with member pointers or enumerator values, and creates no objects. The components
 * list what is set up as scene data and leave out what they work out at run time, which is the
 * distinction to keep when adding a member.
 */
#include "profile/RosterTypes.h"

#include "core/TypeRegistry.h"
#include "profile/AIPlayerData.h"
#include "profile/CountriesNames.h"
#include "profile/LocationData.h"
#include "profile/RivalCountryData.h"
#include "profile/RivalsCountryController.h"

namespace wv {

// Registers the structures and the enumeration before the two components. It reads no profile or
// scene state, so its result does not depend on a loaded save or on
// RivalsCountryController::Instance being set.
void RegisterRosterTypes() {
  // The reference matters: the calls below must fill the shared registry, not a copy that would
  // vanish when the function returns.
  auto& r = TypeRegistry::Get();
  // Registered with StructType, unlike the rival classes at the end of this function, which derive
  // from Component and use ComponentType. The member pointers tie each name to a real member, so
  // removing or renaming a member stops the build here, while a misspelled string would go
  // unnoticed until something looked the name up.
  r.StructType<AIPlayerData>("AIPlayerData")
      .field("aiName", &AIPlayerData::aiName)
      .field("aiCountry", &AIPlayerData::aiCountry)
      .field("isRival", &AIPlayerData::isRival);
  // The strings match the member names exactly, including short ones such as lat, lon and isp.
  // Note the near pairs when editing: country and countryCode are separate fields, and so are
  // region and regionName. Swapping the pointers within such a pair could still compile if both
  // members have the same type, and would then put each value under the wrong name.
  r.StructType<LocationData>("LocationData")
      .field("status", &LocationData::status)
      .field("country", &LocationData::country)
      .field("countryCode", &LocationData::countryCode)
      .field("region", &LocationData::region)
      .field("regionName", &LocationData::regionName)
      .field("city", &LocationData::city)
      .field("zip", &LocationData::zip)
      .field("lat", &LocationData::lat)
      .field("lon", &LocationData::lon)
      .field("timezone", &LocationData::timezone)
      .field("isp", &LocationData::isp)
      .field("org", &LocationData::org)
      .field("query", &LocationData::query);
  // Maps each two-letter code to the enumerator of the same spelling. The rows run alphabetically
  // except for EW, which stands last after ZW; it is also the code a new profile starts with, so
  // keep it when tidying the list. Order does not affect the values, since each row names its
  // enumerator. The profile and RivalCountryData hold their codes as strings, and SetRivalCountry
  // compares those strings directly, so this table plays no part in choosing rivals. A code added
  // to the enumeration needs its own row here to be known by name.
  r.EnumType<CountriesNames>(
      "CountriesNames",
      {
       {"AD", CountriesNames::AD}, {"AE", CountriesNames::AE}, {"AF", CountriesNames::AF}, {"AG", CountriesNames::AG}, {"AI", CountriesNames::AI}, {"AL", CountriesNames::AL},
       {"AM", CountriesNames::AM}, {"AO", CountriesNames::AO}, {"AQ", CountriesNames::AQ}, {"AR", CountriesNames::AR}, {"AS", CountriesNames::AS}, {"AT", CountriesNames::AT},
       {"AU", CountriesNames::AU}, {"AW", CountriesNames::AW}, {"AX", CountriesNames::AX}, {"AZ", CountriesNames::AZ}, {"BA", CountriesNames::BA}, {"BB", CountriesNames::BB},
       {"BD", CountriesNames::BD}, {"BE", CountriesNames::BE}, {"BF", CountriesNames::BF}, {"BG", CountriesNames::BG}, {"BH", CountriesNames::BH}, {"BI", CountriesNames::BI},
       {"BJ", CountriesNames::BJ}, {"BL", CountriesNames::BL}, {"BM", CountriesNames::BM}, {"BN", CountriesNames::BN}, {"BO", CountriesNames::BO}, {"BQ", CountriesNames::BQ},
       {"BR", CountriesNames::BR}, {"BS", CountriesNames::BS}, {"BT", CountriesNames::BT}, {"BV", CountriesNames::BV}, {"BW", CountriesNames::BW}, {"BY", CountriesNames::BY},
       {"BZ", CountriesNames::BZ}, {"CA", CountriesNames::CA}, {"CC", CountriesNames::CC}, {"CD", CountriesNames::CD}, {"CF", CountriesNames::CF}, {"CG", CountriesNames::CG},
       {"CH", CountriesNames::CH}, {"CI", CountriesNames::CI}, {"CK", CountriesNames::CK}, {"CL", CountriesNames::CL}, {"CM", CountriesNames::CM}, {"CN", CountriesNames::CN},
       {"CO", CountriesNames::CO}, {"CR", CountriesNames::CR}, {"CU", CountriesNames::CU}, {"CV", CountriesNames::CV}, {"CW", CountriesNames::CW}, {"CX", CountriesNames::CX},
       {"CY", CountriesNames::CY}, {"CZ", CountriesNames::CZ}, {"DE", CountriesNames::DE}, {"DJ", CountriesNames::DJ}, {"DK", CountriesNames::DK}, {"DM", CountriesNames::DM},
       {"DO", CountriesNames::DO}, {"DZ", CountriesNames::DZ}, {"EC", CountriesNames::EC}, {"EE", CountriesNames::EE}, {"EG", CountriesNames::EG}, {"EH", CountriesNames::EH},
       {"ER", CountriesNames::ER}, {"ES", CountriesNames::ES}, {"ET", CountriesNames::ET}, {"FI", CountriesNames::FI}, {"FJ", CountriesNames::FJ}, {"FK", CountriesNames::FK},
       {"FM", CountriesNames::FM}, {"FO", CountriesNames::FO}, {"FR", CountriesNames::FR}, {"GA", CountriesNames::GA}, {"GB", CountriesNames::GB}, {"GD", CountriesNames::GD},
       {"GE", CountriesNames::GE}, {"GF", CountriesNames::GF}, {"GG", CountriesNames::GG}, {"GH", CountriesNames::GH}, {"GI", CountriesNames::GI}, {"GL", CountriesNames::GL},
       {"GM", CountriesNames::GM}, {"GN", CountriesNames::GN}, {"GP", CountriesNames::GP}, {"GQ", CountriesNames::GQ}, {"GR", CountriesNames::GR}, {"GS", CountriesNames::GS},
       {"GT", CountriesNames::GT}, {"GU", CountriesNames::GU}, {"GW", CountriesNames::GW}, {"GY", CountriesNames::GY}, {"HK", CountriesNames::HK}, {"HM", CountriesNames::HM},
       {"HN", CountriesNames::HN}, {"HR", CountriesNames::HR}, {"HT", CountriesNames::HT}, {"HU", CountriesNames::HU}, {"ID", CountriesNames::ID}, {"IE", CountriesNames::IE},
       {"IL", CountriesNames::IL}, {"IM", CountriesNames::IM}, {"IN", CountriesNames::IN}, {"IO", CountriesNames::IO}, {"IQ", CountriesNames::IQ}, {"IR", CountriesNames::IR},
       {"IS", CountriesNames::IS}, {"IT", CountriesNames::IT}, {"JE", CountriesNames::JE}, {"JM", CountriesNames::JM}, {"JO", CountriesNames::JO}, {"JP", CountriesNames::JP},
       {"KE", CountriesNames::KE}, {"KG", CountriesNames::KG}, {"KH", CountriesNames::KH}, {"KI", CountriesNames::KI}, {"KM", CountriesNames::KM}, {"KN", CountriesNames::KN},
       {"KP", CountriesNames::KP}, {"KR", CountriesNames::KR}, {"KW", CountriesNames::KW}, {"KY", CountriesNames::KY}, {"KZ", CountriesNames::KZ}, {"LA", CountriesNames::LA},
       {"LB", CountriesNames::LB}, {"LC", CountriesNames::LC}, {"LI", CountriesNames::LI}, {"LK", CountriesNames::LK}, {"LR", CountriesNames::LR}, {"LS", CountriesNames::LS},
       {"LT", CountriesNames::LT}, {"LU", CountriesNames::LU}, {"LV", CountriesNames::LV}, {"LY", CountriesNames::LY}, {"MA", CountriesNames::MA}, {"MC", CountriesNames::MC},
       {"MD", CountriesNames::MD}, {"ME", CountriesNames::ME}, {"MF", CountriesNames::MF}, {"MG", CountriesNames::MG}, {"MH", CountriesNames::MH}, {"MK", CountriesNames::MK},
       {"ML", CountriesNames::ML}, {"MM", CountriesNames::MM}, {"MN", CountriesNames::MN}, {"MO", CountriesNames::MO}, {"MP", CountriesNames::MP}, {"MQ", CountriesNames::MQ},
       {"MR", CountriesNames::MR}, {"MS", CountriesNames::MS}, {"MT", CountriesNames::MT}, {"MU", CountriesNames::MU}, {"MV", CountriesNames::MV}, {"MW", CountriesNames::MW},
       {"MX", CountriesNames::MX}, {"MY", CountriesNames::MY}, {"MZ", CountriesNames::MZ}, {"NA", CountriesNames::NA}, {"NC", CountriesNames::NC}, {"NE", CountriesNames::NE},
       {"NF", CountriesNames::NF}, {"NG", CountriesNames::NG}, {"NI", CountriesNames::NI}, {"NL", CountriesNames::NL}, {"NO", CountriesNames::NO}, {"NP", CountriesNames::NP},
       {"NR", CountriesNames::NR}, {"NU", CountriesNames::NU}, {"NZ", CountriesNames::NZ}, {"OM", CountriesNames::OM}, {"PA", CountriesNames::PA}, {"PE", CountriesNames::PE},
       {"PF", CountriesNames::PF}, {"PG", CountriesNames::PG}, {"PH", CountriesNames::PH}, {"PK", CountriesNames::PK}, {"PL", CountriesNames::PL}, {"PM", CountriesNames::PM},
       {"PN", CountriesNames::PN}, {"PR", CountriesNames::PR}, {"PS", CountriesNames::PS}, {"PT", CountriesNames::PT}, {"PW", CountriesNames::PW}, {"PY", CountriesNames::PY},
       {"QA", CountriesNames::QA}, {"RE", CountriesNames::RE}, {"RO", CountriesNames::RO}, {"RS", CountriesNames::RS}, {"RU", CountriesNames::RU}, {"RW", CountriesNames::RW},
       {"SA", CountriesNames::SA}, {"SB", CountriesNames::SB}, {"SC", CountriesNames::SC}, {"SD", CountriesNames::SD}, {"SE", CountriesNames::SE}, {"SG", CountriesNames::SG},
       {"SH", CountriesNames::SH}, {"SI", CountriesNames::SI}, {"SJ", CountriesNames::SJ}, {"SK", CountriesNames::SK}, {"SL", CountriesNames::SL}, {"SM", CountriesNames::SM},
       {"SN", CountriesNames::SN}, {"SO", CountriesNames::SO}, {"SR", CountriesNames::SR}, {"SS", CountriesNames::SS}, {"ST", CountriesNames::ST}, {"SV", CountriesNames::SV},
       {"SX", CountriesNames::SX}, {"SY", CountriesNames::SY}, {"SZ", CountriesNames::SZ}, {"TC", CountriesNames::TC}, {"TD", CountriesNames::TD}, {"TF", CountriesNames::TF},
       {"TG", CountriesNames::TG}, {"TH", CountriesNames::TH}, {"TJ", CountriesNames::TJ}, {"TK", CountriesNames::TK}, {"TL", CountriesNames::TL}, {"TM", CountriesNames::TM},
       {"TN", CountriesNames::TN}, {"TO", CountriesNames::TO}, {"TR", CountriesNames::TR}, {"TT", CountriesNames::TT}, {"TV", CountriesNames::TV}, {"TW", CountriesNames::TW},
       {"TZ", CountriesNames::TZ}, {"UA", CountriesNames::UA}, {"UG", CountriesNames::UG}, {"UM", CountriesNames::UM}, {"US", CountriesNames::US}, {"UY", CountriesNames::UY},
       {"UZ", CountriesNames::UZ}, {"VA", CountriesNames::VA}, {"VC", CountriesNames::VC}, {"VE", CountriesNames::VE}, {"VG", CountriesNames::VG}, {"VI", CountriesNames::VI},
       {"VN", CountriesNames::VN}, {"VU", CountriesNames::VU}, {"WF", CountriesNames::WF}, {"WS", CountriesNames::WS}, {"YE", CountriesNames::YE}, {"YT", CountriesNames::YT},
       {"ZA", CountriesNames::ZA}, {"ZM", CountriesNames::ZM}, {"ZW", CountriesNames::ZW}, {"EW", CountriesNames::EW},
      });
  // rivalCountryBotNames is left out because it is derived: SetRivalCountry rebuilds it from the
  // registered fields of this entry and its rivals. For example, if this entry lists the rival
  // code "AE", the map gets the key "AE" with the names split from that country's own
  // countryBotNames. An entry that is never selected keeps a null map, and GetRandomBotName then
  // answers "bot".
  r.ComponentType<RivalCountryData>("RivalCountryData")
      .field("countryCode", &RivalCountryData::countryCode)
      .field("rivalsCountryCodes", &RivalCountryData::rivalsCountryCodes)
      .field("countryBotNames", &RivalCountryData::countryBotNames);
  // Only the list of entries is registered as a field. countryData is the result of a selection,
  // set by SetRivalCountry and null when no entry matches, so it is not part of the setup data.
  // SetRivalCountry is registered as a method taking the code as a string; Start calls it directly
  // with the profile's country, and a later call with another code replaces that selection.
  r.ComponentType<RivalsCountryController>("RivalsCountryController")
      .field("rivalCountryDataList", &RivalsCountryController::rivalCountryDataList)
      .method("SetRivalCountry", &RivalsCountryController::SetRivalCountry);
}

}  // namespace wv
