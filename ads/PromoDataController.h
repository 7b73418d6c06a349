#pragma once
// The promo-link store: the built-in promotion links with a clicked flag each,
// kept in "/Promodata.Gd" in the data folder (MS-NRBF, root PromoDataSrialized).
// When it is created it reads the file, or builds the links from the scene
// defaults and saves them at once. A file that cannot be read (or has no link
// list) is kept aside under a new name and rebuilt from the defaults, as the
// profile store does with an unreadable save. It survives scene loads; the
// menu scene that holds it may be entered again, and the first store lives on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/PromoDataSrialized.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/SceneObject.h"

namespace wv {

class PromoDataController : public Component {
 public:
  static inline PromoDataController* Instance = nullptr;

  Ref<SceneObject> defaultPromoDataObject;  // carries the PromoData component
  std::string fileName = "/Promodata.Gd";
  PromoDataSrialized promoData;

  void Awake() override;
  void OnDestroy() override;

  // Fills promoData from the file, or from the defaults (see above).
  void Load();
  // The links from the scene defaults, saved at once.
  void LoadDefaults();
  // Writes the file (crash-safe); false, with the failure logged, when it cannot.
  bool Save();

  // Marks every link with this Id as clicked: a link listed twice is one promotion.
  void MarkClicked(int32_t id);
  // The links in file order; entries may be null (a file may hold holes).
  const std::vector<std::shared_ptr<PromoDataSerializeableScript>>& links() const;

  std::string SavePath() const;
};

}  // namespace wv
