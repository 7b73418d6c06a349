#pragma once
// Holds the rival data of every country that has rivals (on the menu scene)
// and selects the entry for the player's country.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "profile/RivalCountryData.h"

namespace wv {

class RivalsCountryController : public Component {
 public:
  static inline RivalsCountryController* Instance = nullptr;

  std::vector<Ref<RivalCountryData>> rivalCountryDataList;
  Ref<RivalCountryData> countryData;  // the player's country's entry, or null

  void Awake() override;
  // Selects the profile's country (when a profile store exists).
  void Start() override;
  void OnDestroy() override;

  // Makes the first entry for `countryCode` (exact match) the selected one and
  // builds its rivals' name lists; no entry means no rivals.
  void SetRivalCountry(const std::string& countryCode);
};

}  // namespace wv
