/*
 * Chooses the item and its currency from two static flags when enabled, so they must be set before
 * the dialog opens; isUpgrade wins if both are set.
 */
#include "menus/OutOfCashMenu.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void OutOfCashMenu::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  int32_t have = p->PlayerGold, price = 0;
  bool found = false;
  if (isUpgrade) {
    PlayerCar* c = CarRecord(*p, p->CurrentSelectedVehicle);
    found = c != nullptr;
    have = p->PlayerCash;
    price = c ? c->UpgradePrice : 0;
  } else if (isCarBuy) {
    PlayerCar* c = CarRecord(*p, p->CurrentSelectedVehicle);
    found = c != nullptr;
    price = c ? c->UnlockPrice : 0;
  } else {
    PlayerEnvironment* e = EnvironmentRecord(*p, p->CurrentEnvironment);
    found = e != nullptr;
    price = e ? e->UnlockPrice : 0;
  }
  // Without a record the texts stay unchanged, rather than showing a price of 0.
  if (!found) return;
  // A price of 500 with 320 held shows 180.
  if (requiredCoins) requiredCoins->SetText(Str(price - have));
  if (totalCoins) totalCoins->SetText(Str(have));
  if (currencyName) currencyName->SetText(isUpgrade ? "CASH" : "GOLD");
}

}  // namespace wv
