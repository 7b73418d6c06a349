/*
 * Takes the price afresh from the selected environment on every enable; with none selected the old
 * text stays.
 */
#include "menus/EnvironmentPopupManager.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void EnvironmentPopupManager::OnEnable() {
  PlayerEnvironment* e = SelectedEnvironment();
  if (e && requiredCoins) requiredCoins->SetText(Str(e->UnlockPrice));
}

}  // namespace wv
