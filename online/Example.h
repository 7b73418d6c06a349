#pragma once
// The country-flag picker sample: a list of every country with its flag;
// the chosen country's flag shows as a picture and on a mesh (a 3D flag),
// with "name, code" beside it; a button asks the geolocation service for the
// device's country and shows that one.
#include "core/Component.h"
#include "core/Object.h"
#include "render/MeshRenderer.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class Example : public Component {
 public:
  Ref<Image> Flag;
  Ref<MeshRenderer> _3DFlag;  // its material shows the flag
  Ref<Text> CountryName;
  Ref<Dropdown> CountryList;
  Ref<Button> GetLocation;

  void Start() override;
  // Shows the country at `index` of the country list.
  void OnCountryChanged(int index);
  // Asks for the device's country.
  void OnGetLocation();
};

}  // namespace wv
