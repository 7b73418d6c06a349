#pragma once
// The country and avatar pickers of the name dialog: every country of the
// flag table with its flag, and the profile store's avatars.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"

namespace wv {

class CountrySelector : public Component {
 public:
  Ref<Image> Flag;
  Ref<Dropdown> CountryList;
  Ref<Image> profilePic;
  Ref<Dropdown> awatarList;
  bool isInialized = false;

  void OnEnable() override;
  void OnCountriesListChange(int flagIndex);
  void OnAwatarChange(int awatarId);
  void SetAwatar();

 private:
  bool countriesFilled_ = false;
};

}  // namespace wv
