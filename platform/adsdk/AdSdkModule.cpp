/*
 * Makes the house-ad types known to the type registry and puts the house-ad service into an
 * engine. Registration pairs text names with enum values, component fields and the panel's Skip
 * method. Installation supplies the service that banners and full-screen adverts fetch when they
 * load or show.
 */
#include "adsdk/AdSdk.h"

#include <memory>

#include "adsdk/AdTypes.h"
#include "adsdk/HouseAdBanner.h"
#include "adsdk/HouseAdPanel.h"
#include "adsdk/HouseAdService.h"
#include "core/Engine.h"
#include "core/TypeRegistry.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace wv {

void RegisterAdSdkTypes() {
  auto& r = TypeRegistry::Get();
  // These pairs are written by hand, so a new ShowResult value must be added here as well as in
  // ShowResultName.
  r.EnumType<ShowResult>("ShowResult",
                         {{"Failed", ShowResult::Failed}, {"Skipped", ShowResult::Skipped}, {"Finished", ShowResult::Finished}});
  // A new position needs an entry here and a case in AnchorOf, which otherwise places it at the
  // top centre.
  r.EnumType<AdPosition>("AdPosition", {{"Top", AdPosition::Top},
                                        {"Bottom", AdPosition::Bottom},
                                        {"TopLeft", AdPosition::TopLeft},
                                        {"TopRight", AdPosition::TopRight},
                                        {"BottomLeft", AdPosition::BottomLeft},
                                        {"BottomRight", AdPosition::BottomRight},
                                        {"Center", AdPosition::Center}});
  r.StructType<HouseAdCreative>("HouseAdCreative")
      .field("picture", &HouseAdCreative::picture)
      .field("headline", &HouseAdCreative::headline);
  // The registered names are separate strings: renaming a C++ member does not change them.
  r.ComponentType<HouseAdPanel>("HouseAdPanel")
      .field("picture", &HouseAdPanel::picture)
      .field("headline", &HouseAdPanel::headline)
      .field("caption", &HouseAdPanel::caption)
      .field("countdown", &HouseAdPanel::countdown)
      .field("skipButton", &HouseAdPanel::skipButton)
      .field("skipLabel", &HouseAdPanel::skipLabel)
      .field("creatives", &HouseAdPanel::creatives)
      .field("captionText", &HouseAdPanel::captionText)
      .field("testCaptionText", &HouseAdPanel::testCaptionText)
      .method("Skip", &HouseAdPanel::Skip);
  r.ComponentType<HouseAdBanner>("HouseAdBanner")
      .field("frame", &HouseAdBanner::frame)
      .field("picture", &HouseAdBanner::picture)
      .field("pictures", &HouseAdBanner::pictures)
      .field("unitsPerDp", &HouseAdBanner::unitsPerDp);
}

void InstallAdSdk(Engine& engine) {
  // An engine that already has the service keeps it, so a second call does not replace it or lose
  // its state.
  if (!engine.GetService<HouseAdService>()) engine.AddService(std::make_unique<HouseAdService>());
}

}  // namespace wv
