/*
 * Ties a country list, a flag picture and mesh, and a location lookup together through one number:
 * an option's position equals the country's CountriesNames value. Start fills the list in that
 * order, and both a pick and a found location end in OnCountryChanged.
 */
#include "online/Example.h"

#include "core/Log.h"
#include "profile/CountriesFlags.h"
#include "profile/CountriesNames.h"

namespace wv {

void Example::Start() {
  if (CountryList) {
    CountryList->ClearOptions();
    for (int i = 0; i < kCountriesCount; ++i) {
      std::string code = CountriesFlags::CodeOf(static_cast<CountriesNames>(i));
      auto name = CountriesFlags::countryCodes_NamesMapping.find(code);
      // A code without an entry in the name map is listed under the code itself, so no position is
      // skipped and the indices stay aligned.
      CountryList->AddOptionWithImageOnDemand(
          name != CountriesFlags::countryCodes_NamesMapping.end() ? name->second : code, CountriesFlags::FlagName(code));
    }
    Ref<Example> self(this);
    CountryList->onValueChanged.AddListener([self](int index) {
      if (self) self->OnCountryChanged(index);
    });
  }
  if (GetLocation) {
    Ref<Example> self(this);
    GetLocation->onClick.AddListener([self] {
      if (self) self->OnGetLocation();
    });
  }
  OnCountryChanged(0);
}

void Example::OnCountryChanged(int index) {
  if (index < 0 || index >= kCountriesCount) return;
  std::string code = CountriesFlags::CodeOf(static_cast<CountriesNames>(index));
  AssetRef<Sprite> flag = CountriesFlags::LoadFlag(code);
  if (Flag) Flag->sprite = flag;
  if (_3DFlag && flag)
    if (Material* m = _3DFlag->ownMaterial()) m->texture = flag->texture;
  if (CountryName) CountryName->SetText(CountriesFlags::GetNameOfCountry(code) + ", " + code);
}

void Example::OnGetLocation() {
  Ref<Example> self(this);
  CountriesFlags::GetLocation(this, [self](const LocationData* location, bool isNetworkError) {
    if (isNetworkError) {
      Debug::Log("You must be connected to internet");
      return;
    }
    // An empty code, or one the loop below does not find, leaves the shown country as it was.
    if (!self || !location || location->countryCode.empty()) return;
    for (int i = 0; i < kCountriesCount; ++i)
      if (CountriesFlags::CodeOf(static_cast<CountriesNames>(i)) == location->countryCode) {
        // The list is set quietly, so OnCountryChanged is called by hand, which also covers a
        // scene without a CountryList.
        if (self->CountryList) self->CountryList->SetValueQuietly(i);
        self->OnCountryChanged(i);
        return;
      }
  });
}

}  // namespace wv
