/*
 * Shows a rotating app picture on a button and opens that app's store page on a click. Setup picks
 * an app, updates the image and schedules itself again, so the rotation continues without an
 * Update method. bundleID always belongs to the latest pick.
 */
#include "ads/PromoButton.h"

#include <vector>

#include "ads/PromoController.h"
#include "core/Application.h"
#include "math/Random.h"

namespace wv {

void PromoButton::OnEnable() { Invoke("Setup", 0.1f); }

void PromoButton::Start() {
  if (!button) return;
  Ref<PromoButton> self(this);
  listener_ = button->onClick.AddListener([self] {
    if (PromoButton* b = self.get()) b->OnButtonClick();
  });
}

void PromoButton::OnDestroy() {
  if (Button* b = button.get(); b && listener_) b->onClick.RemoveListener(listener_);
}

void PromoButton::Setup() {
  PromoController* promo = PromoController::instance;
  std::shared_ptr<Sprite> picture;
  AssetRef<Sprite> builtIn;
  // Cleared first, so that when no app fits, a click cannot open the page of the previous one.
  bundleID.clear();
  if (promo && !promo->onlineAdsList.empty()) {
    randomIndex = Random::Range(0, static_cast<int>(promo->onlineAdsList.size()));
    const auto& app = promo->onlineAdsList[static_cast<size_t>(randomIndex)];
    bundleID = app->bundleId.value_or("");
    picture = RectangleIcon ? promo->LoadRectangleSpriteFromFile(bundleID) : promo->LoadIconSpriteFromFile(bundleID);
  } else if (promo) {
    // Uniform over the entries that have the picture wanted (a banner may be absent).
    std::vector<int> fitting;
    // If only entries 0 and 2 of three have a banner, fitting holds 0 and 2, and a draw of 1
    // selects entry 2.
    for (size_t i = 0; i < promo->adsList.size(); ++i)
      if (!RectangleIcon || promo->adsList[i].RectangleIcon) fitting.push_back(static_cast<int>(i));
    if (!fitting.empty()) {
      randomIndex = fitting[static_cast<size_t>(Random::Range(0, static_cast<int>(fitting.size())))];
      const AdsList& app = promo->adsList[static_cast<size_t>(randomIndex)];
      bundleID = app.BundleId;
      builtIn = RectangleIcon ? app.RectangleIcon : app.Icon;
    }
  }
  if (Image* image = myIconImage.get()) {
    // An online app whose picture did not load leaves builtIn empty as well, so the image is
    // switched off below.
    if (picture)
      image->SetSprite(picture);
    else
      image->sprite = builtIn;
    image->SetEnabled(image->sprite.get() != nullptr);
  }
  // Keeps a single timer running. A click one second after a Setup schedules another at three
  // seconds; that run cancels the one due at five, and the next follows at eight.
  CancelInvoke("Setup");
  Invoke("Setup", 5.0f);
}

void PromoButton::OnButtonClick() {
  if (!bundleID.empty()) Application::OpenURL(PromoController::ProductPage(bundleID));
  Invoke("Setup", 2.0f);
}

}  // namespace wv
