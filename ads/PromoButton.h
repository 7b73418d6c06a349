#pragma once
// A button showing one promoted app at a time, its banner (RectangleIcon) or
// its icon: a random app of the online list while it has any, else a random
// built-in app that has the picture wanted. It picks again 0.1 s after it is
// enabled and every 5 s after that; a click opens the app's store page and
// picks again 2 s later. With nothing to show the picture is hidden and a
// click does nothing.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace wv {

class PromoButton : public Component {
 public:
  Ref<Image> myIconImage;
  std::string bundleID;  // the app shown
  Ref<Button> button;
  int randomIndex = 0;
  bool RectangleIcon = false;  // show banners instead of icons

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  void Setup();
  void OnButtonClick();

 private:
  int listener_ = 0;
};

}  // namespace wv
