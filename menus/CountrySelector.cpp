/*
 * Fills the country and avatar dropdowns, then shows the profile's stored choices in them and in
 * the two images. Rows are added in CountriesNames order and in playerAwaterList order, so a row's
 * index serves directly as the country or avatar id; reordering either list's rows would break the
 * change handlers. A pick comes back through a listener, is range-checked, written to the profile
 * and followed by a refresh of the main menu.
 */
#include "menus/CountrySelector.h"

#include "core/Log.h"
#include "menus/MainMenuManager.h"
#include "profile/CountriesFlags.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "profile/RivalsCountryController.h"

namespace wv {
namespace {

std::vector<std::string> OptionTexts(const Dropdown& d) {
  std::vector<std::string> out;
  out.reserve(d.options.size());
  for (auto& o : d.options) out.push_back(o.text);
  return out;
}

void Refresh() {
  if (MainMenuManager::Instance) MainMenuManager::Instance->RefreshData();
}

}  // namespace

void CountrySelector::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  // Set only once a list is there to fill, so an enable without CountryList leaves the filling to
  // a later one. Later enables skip the block, which keeps the listener from being added twice.
  if (!countriesFilled_ && CountryList) {
    countriesFilled_ = true;
    CountryList->ClearOptions();
    for (int i = 0; i < kCountriesCount; ++i) {
      auto country = static_cast<CountriesNames>(i);
      std::string code = CountriesFlags::CodeOf(country);
      auto name = CountriesFlags::countryCodes_NamesMapping.find(code);
      // Flags load as their rows first show: decoding all 250 at once stalls a frame.
      CountryList->AddOptionWithImageOnDemand(
          name != CountriesFlags::countryCodes_NamesMapping.end() ? name->second : code, CountriesFlags::FlagName(code));
    }
    // The listener holds a Ref and tests it, so it does not call into a component that is gone.
    Ref<CountrySelector> self(this);
    CountryList->onValueChanged.AddListener([self](int index) {
      if (self) self->OnCountriesListChange(index);
    });
  }
  std::string code = p->countryCode.value_or("");
  if (Flag) Flag->sprite = CountriesFlags::LoadFlag(code);
  Debug::Log("Country Code " + code);
  if (CountryList) {
    auto texts = OptionTexts(*CountryList);
    // The stored code is turned into a name and the name into a row; an empty code takes the row
    // of EW. An unknown code leaves the list's selection as it was.
    auto name = CountriesFlags::countryCodes_NamesMapping.find(code.empty() ? std::string("EW") : code);
    if (name != CountriesFlags::countryCodes_NamesMapping.end()) {
      int index = CountriesFlags::GetIndexByName(&texts, name->second);
      if (index >= 0) CountryList->SetValueQuietly(index);
    }
  }
  SetAwatar();
}

void CountrySelector::SetAwatar() {
  PlayerDataSerializeable* p = Profile();
  if (!p || !PlayerDataController::Instance) return;
  const auto& avatars = PlayerDataController::Instance->playerAwaterList;
  if (!isInialized && awatarList) {
    awatarList->ClearOptions();
    for (auto& a : avatars) awatarList->AddOption("", a.shared());
    Ref<CountrySelector> self(this);
    awatarList->onValueChanged.AddListener([self](int id) {
      if (self) self->OnAwatarChange(id);
    });
  }
  int id = p->playerAwatarId;
  // An id outside the list keeps the current picture and row: with 8 avatars, 7 is shown and 8 is
  // not.
  if (id >= 0 && static_cast<size_t>(id) < avatars.size()) {
    if (profilePic) profilePic->sprite = avatars[static_cast<size_t>(id)];
    if (awatarList) awatarList->SetValueQuietly(id);
  }
  isInialized = true;
}

void CountrySelector::OnCountriesListChange(int flagIndex) {
  PlayerDataSerializeable* p = Profile();
  if (!p || flagIndex < 0 || flagIndex >= kCountriesCount) return;
  auto country = static_cast<CountriesNames>(flagIndex);
  if (Flag) Flag->sprite = CountriesFlags::LoadFlag(country);
  p->countryCode = CountriesFlags::CodeOf(country);
  // The profile already holds the new code here, so the rivals and the refresh after them run with
  // the new choice stored.
  if (RivalsCountryController::Instance) RivalsCountryController::Instance->SetRivalCountry(*p->countryCode);
  Refresh();
}

void CountrySelector::OnAwatarChange(int awatarId) {
  PlayerDataSerializeable* p = Profile();
  if (!p || !PlayerDataController::Instance) return;
  const auto& avatars = PlayerDataController::Instance->playerAwaterList;
  if (awatarId < 0 || static_cast<size_t>(awatarId) >= avatars.size()) return;
  p->playerAwatarId = awatarId;
  if (profilePic) profilePic->sprite = avatars[static_cast<size_t>(awatarId)];
  Refresh();
}

}  // namespace wv
