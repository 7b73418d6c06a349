#pragma once
// One row of the MORE_GAMES list: an app's icon, name, punch line and rating,
// and a control that opens the app's store page.
#include <memory>
#include <string>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class MoreGamesEntry : public Component {
 public:
  Ref<Image> myIconImage;
  Ref<Text> gameName, punchLine, rating;
  std::string bundleID;

  void Show(const AssetRef<Sprite>& icon, const std::string& name, const std::string& pitch,
            const std::string& stars, const std::string& bundleId);
  // Opens the app's store page through the dialog.
  void OnInstallClick();
};

}  // namespace wv
