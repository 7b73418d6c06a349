#pragma once
// Shows one promotion link of the promo-link store that was not clicked yet:
// each time it is enabled it tries up to 4 x (number of links) random picks
// and shows the first unclicked link's picture (promoSpriteList entry Id - 1);
// when no pick finds one, or the link has no picture, the picture is hidden.
// PromoteGame marks every link with the shown link's Id as clicked, saves the
// store, opens the link, picks again and reports "PromoClicked".
#include <memory>
#include <vector>

#include "ads/PromoDataSerializeableScript.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"
#include "ui/Image.h"

namespace wv {

class PromoClickController : public Component {
 public:
  std::vector<AssetRef<Sprite>> promoSpriteList;  // pictures by link Id (entry Id - 1)
  std::shared_ptr<PromoDataSerializeableScript> promo;  // the link shown, or null
  Ref<Image> promoImage;

  void OnEnable() override;
  void refreshPromoData();
  void PromoteGame();
};

// The picture of promotion link `id` in a list by Id (entry id - 1); none when out of range.
AssetRef<Sprite> PromoPicture(const std::vector<AssetRef<Sprite>>& pictures, int32_t id);

}  // namespace wv
