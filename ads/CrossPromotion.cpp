/*
 * Fills the promotion popup with one randomly chosen app whenever the component is enabled.
 * PromoController supplies both lists, and the online one wins while it has entries. The chosen
 * bundleID is kept so that a later install click opens the page of the app on display.
 */
#include "ads/CrossPromotion.h"

#include "ads/PromoController.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "math/Random.h"

namespace wv {
namespace {

void Show(Image* image, std::shared_ptr<Sprite> picture) {
  if (!image) return;
  image->SetSprite(std::move(picture));
  // An image without a picture is switched off, so that no empty rectangle is drawn.
  image->SetEnabled(image->sprite.get() != nullptr);
}

void Show(Image* image, const AssetRef<Sprite>& picture) {
  if (!image) return;
  image->sprite = picture;
  image->SetEnabled(picture.get() != nullptr);
}

void Show(Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

void CrossPromotion::OnEnable() {
  PromoController* promo = PromoController::instance;
  if (promo && !promo->onlineAdsList.empty()) {
    // The result is used directly as an index, which relies on an exclusive upper bound: three
    // apps give 0, 1 or 2.
    randomIndex = Random::Range(0, static_cast<int>(promo->onlineAdsList.size()));
    const AppsListAndroid& app = *promo->onlineAdsList[static_cast<size_t>(randomIndex)];
    // Fields of an online entry may be absent; an absent one becomes empty text, and an empty
    // bundleID makes the install click only close the popup.
    bundleID = app.bundleId.value_or("");
    Show(myIconImage.get(), promo->LoadIconSpriteFromFile(bundleID));
    Show(rectangleImage.get(), promo->LoadRectangleSpriteFromFile(bundleID));
    Show(gameName.get(), app.appName.value_or(""));
    Show(punchLine.get(), app.punchLine.value_or(""));
    Show(rating.get(), app.rating.value_or(""));
  } else if (promo && !promo->adsList.empty()) {
    randomIndex = Random::Range(0, static_cast<int>(promo->adsList.size()));
    const AdsList& app = promo->adsList[static_cast<size_t>(randomIndex)];
    bundleID = app.BundleId;
    Show(myIconImage.get(), app.Icon);
    Show(rectangleImage.get(), app.RectangleIcon);
    Show(gameName.get(), app.Name);
    Show(punchLine.get(), app.PunchLine);
    Show(rating.get(), app.Rating);
  } else {
    OnClose();
  }
}

void CrossPromotion::OnInstallClick() {
  if (!bundleID.empty()) Application::OpenURL(PromoController::ProductPage(bundleID));
  OnClose();
}

void CrossPromotion::OnClose() { Destroy(gameObject()); }

}  // namespace wv
