#pragma once
// The house banner: one picture in a frame at an edge of the screen, over the
// game's own UI. Its SDK object (BannerView) places it and shows or hides it.
#include <vector>

#include "adsdk/AdTypes.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"

namespace wv {

class Image;
class RectLayout;

class HouseAdBanner : public Component {
 public:
  Ref<RectLayout> frame;
  Ref<Image> picture;
  std::vector<AssetRef<Sprite>> pictures;
  float unitsPerDp = 1.5f;  // canvas units per density-independent pixel of the banner size

  // Anchors the frame at `position` with the banner's size.
  void Place(AdPosition position, AdSize size);
  // Shows picture `index` (the pictures take turns).
  void ShowPicture(int index);
};

}  // namespace wv
