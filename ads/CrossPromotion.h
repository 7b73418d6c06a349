#pragma once
// The cross-promotion popup: each time it is enabled it shows one random app,
// from the online list while it has any, else from the built-in list, with
// its icon, banner, name, punch line and rating. Installing opens the app's
// store page and closes the popup; closing destroys it. With no app at all
// to show it closes at once.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class CrossPromotion : public Component {
 public:
  Ref<Image> myIconImage, rectangleImage;
  Ref<Text> gameName, punchLine, rating;
  std::string bundleID;
  int randomIndex = 0;

  void OnEnable() override;
  void OnInstallClick();
  void OnClose();
};

}  // namespace wv
