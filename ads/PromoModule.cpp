/*
 * Registers the promotion types by name, together with the fields and methods that may be reached
 * by name. The registered strings match the C++ member names, so renaming a member does not change
 * its string, and data that uses the old string depends on it staying. State that is worked out at
 * run time, such as the controller's onlineAdsList, is left out.
 */
#include "ads/PromoModule.h"

#include "ads/AdsList.h"
#include "ads/CrossPromotion.h"
#include "ads/PromoButton.h"
#include "ads/PromoClickController.h"
#include "ads/PromoController.h"
#include "ads/PromoData.h"
#include "ads/PromoDataController.h"
#include "ads/PromoDataScript.h"
#include "core/TypeRegistry.h"

namespace wv {

void RegisterPromoTypes() {
  auto& r = TypeRegistry::Get();
  // A plain struct, registered ahead of PromoController, whose adsList field holds values of this
  // type.
  r.StructType<AdsList>("AdsList")
      .field("Name", &AdsList::Name)
      .field("Icon", &AdsList::Icon)
      .field("RectangleIcon", &AdsList::RectangleIcon)
      .field("BundleId", &AdsList::BundleId)
      .field("PunchLine", &AdsList::PunchLine)
      .field("Rating", &AdsList::Rating);
  // The two suffixes must differ: both pictures of an app are named from its bundleId, so equal
  // suffixes would give icon and banner the same file.
  r.ComponentType<PromoController>("PromoController")
      .field("adsList", &PromoController::adsList)
      .field("iconSaveName", &PromoController::iconSaveName)
      .field("rectangleSaveName", &PromoController::rectangleSaveName)
      .method("FilterOnlineData", &PromoController::FilterOnlineData);
  // These are the three values LoadDefaults copies into each stored link.
  r.ComponentType<PromoDataScript>("PromoDataScript")
      .field("Id", &PromoDataScript::Id)
      .field("gameLink", &PromoDataScript::gameLink)
      .field("isPromoClicked", &PromoDataScript::isPromoClicked);
  r.ComponentType<PromoData>("PromoData").field("PromoListList", &PromoData::PromoListList);
  // fileName needs its leading '/', since SavePath joins it to the data folder without adding a
  // separator. promoData is not registered, as Load fills it.
  r.ComponentType<PromoDataController>("PromoDataController")
      .field("defaultPromoDataObject", &PromoDataController::defaultPromoDataObject)
      .field("fileName", &PromoDataController::fileName)
      .method("Save", &PromoDataController::Save);
  r.ComponentType<PromoButton>("PromoButton")
      .field("myIconImage", &PromoButton::myIconImage)
      .field("bundleID", &PromoButton::bundleID)
      .field("button", &PromoButton::button)
      .field("randomIndex", &PromoButton::randomIndex)
      .field("RectangleIcon", &PromoButton::RectangleIcon)
      .method("Setup", &PromoButton::Setup)
      .method("OnButtonClick", &PromoButton::OnButtonClick);
  r.ComponentType<CrossPromotion>("CrossPromotion")
      .field("myIconImage", &CrossPromotion::myIconImage)
      .field("rectangleImage", &CrossPromotion::rectangleImage)
      .field("gameName", &CrossPromotion::gameName)
      .field("punchLine", &CrossPromotion::punchLine)
      .field("rating", &CrossPromotion::rating)
      .field("bundleID", &CrossPromotion::bundleID)
      .field("randomIndex", &CrossPromotion::randomIndex)
      .method("OnInstallClick", &CrossPromotion::OnInstallClick)
      .method("OnClose", &CrossPromotion::OnClose);
  // promo is left out because refreshPromoData overwrites it on each enable.
  r.ComponentType<PromoClickController>("PromoClickController")
      .field("promoSpriteList", &PromoClickController::promoSpriteList)
      .field("promoImage", &PromoClickController::promoImage)
      .method("refreshPromoData", &PromoClickController::refreshPromoData)
      .method("PromoteGame", &PromoClickController::PromoteGame);
}

}  // namespace wv
