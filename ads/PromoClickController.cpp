/*
 * Picks one unclicked link from the store at PromoDataController::Instance, shows its picture and
 * moves on to another once it is clicked. refreshPromoData sets promo, the sprite and the image's
 * visibility in one go, so PromoteGame can act on promo alone and do nothing while it is null.
 * Without a store the picks are skipped and the image is hidden.
 */
#include "ads/PromoClickController.h"

#include "ads/AnalyticsReporter.h"
#include "ads/PromoDataController.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "math/Random.h"

namespace wv {

AssetRef<Sprite> PromoPicture(const std::vector<AssetRef<Sprite>>& pictures, int32_t id) {
  if (id < 1 || static_cast<size_t>(id) > pictures.size()) return {};
  return pictures[static_cast<size_t>(id - 1)];
}

void PromoClickController::OnEnable() { refreshPromoData(); }

void PromoClickController::refreshPromoData() {
  promo = nullptr;
  AssetRef<Sprite> picture;
  if (PromoDataController* store = PromoDataController::Instance) {
    const auto& links = store->links();
    int n = static_cast<int>(links.size());
    // Picks can repeat: with one unclicked link among 5, all 20 tries miss it about once in 87
    // refreshes.
    for (int pick = 0; pick < 4 * n; ++pick) {
      const auto& link = links[static_cast<size_t>(Random::Range(0, n))];
      if (!link || link->isPromoClicked) continue;
      picture = PromoPicture(promoSpriteList, link->Id);
      if (picture) promo = link;  // a link without a picture cannot be shown
      break;
    }
  }
  if (Image* image = promoImage.get()) {
    image->sprite = picture;
    image->gameObject()->SetActive(promo != nullptr);
  }
}

void PromoClickController::PromoteGame() {
  if (!promo) return;
  std::shared_ptr<PromoDataSerializeableScript> link = promo;
  if (PromoDataController* store = PromoDataController::Instance) {
    // Marked before refreshPromoData runs, so the next pick cannot land on this link again.
    store->MarkClicked(link->Id);
    store->Save();
  }
  Application::OpenURL(link->gameLink.value_or(""));
  refreshPromoData();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::PromoClicked());
}

}  // namespace wv
