/*
 * Rewrites the selected car's price each time the dialog is enabled; without a selected car the
 * text stays.
 */
#include "menus/CarUnlockPopupMenu.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void CarUnlockPopupMenu::OnEnable() {
  PlayerCar* c = SelectedCar();
  if (c && requiredCoins) requiredCoins->SetText(Str(isUpgrade ? c->UpgradePrice : c->UnlockPrice));
}

}  // namespace wv
