/*
 * Holds the promotion links in memory and mirrors them in one file. Awake makes the first instance
 * the shared one and loads it, falling back to the scene's defaults when the file is of no use.
 * Readers go through links(); MarkClicked changes flags in memory only, so a caller has to follow
 * it with Save to keep them.
 */
#include "ads/PromoDataController.h"

#include <exception>
#include <stdexcept>

#include "ads/PromoData.h"
#include "ads/PromoDataFile.h"
#include "core/Application.h"
#include "core/Log.h"
#include "profile/SaveFile.h"

namespace wv {
namespace {

// The link file is small; anything much larger is not one.
constexpr size_t kMaxFileBytes = 1u << 20;

}  // namespace

void PromoDataController::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
  SurviveSceneLoads(gameObject());
  Load();
}

void PromoDataController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string PromoDataController::SavePath() const { return Application::persistentDataPath() + fileName; }

void PromoDataController::Load() {
  // Decodes into a local first, so a throw leaves promoData untouched. A missing list is thrown as
  // an error to be handled like an unreadable file.
  auto use = [&](const std::vector<uint8_t>& bytes) {
    PromoDataSrialized read = ReadPromoData(bytes);
    if (!read.PromoListList) throw std::runtime_error("the file has no link list");
    promoData = std::move(read);
  };
  if (!LoadSaveFile(SavePath(), "The promotion file", use, kMaxFileBytes)) LoadDefaults();
}

void PromoDataController::LoadDefaults() {
  promoData = PromoDataSrialized{};
  // The list is created even when no defaults exist: a file saved without one would be refused by
  // the next Load.
  promoData.PromoListList.emplace();
  PromoData* defaults = defaultPromoDataObject ? defaultPromoDataObject->GetComponent<PromoData>() : nullptr;
  if (!defaults) Debug::LogError("PromoDataController: the default data object has no PromoData component");
  if (defaults)
    for (const auto& link : defaults->PromoListList)
      if (link)
        promoData.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
            PromoDataSerializeableScript{link->Id, link->gameLink, link->isPromoClicked}));
  Save();
}

bool PromoDataController::Save() {
  try {
    WriteSaveFile(SavePath(), WritePromoData(promoData));
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("The promotion file could not be saved: ") + e.what());
    return false;
  }
}

void PromoDataController::MarkClicked(int32_t id) {
  // The list itself is const, but its pointers lead to shared links that can be changed, the same
  // objects a view may hold.
  for (const auto& link : links())
    if (link && link->Id == id) link->isPromoClicked = true;
}

const std::vector<std::shared_ptr<PromoDataSerializeableScript>>& PromoDataController::links() const {
  // A static empty list gives the returned reference something that outlives the call.
  static const std::vector<std::shared_ptr<PromoDataSerializeableScript>> none;
  return promoData.PromoListList ? promoData.PromoListList->items() : none;
}

}  // namespace wv
