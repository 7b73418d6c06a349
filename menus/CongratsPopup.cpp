/*
 * Shows Reward on enable and adds it to PlayerGold through ApplyAndSave on collection; both read
 * the same field.
 */
#include "menus/CongratsPopup.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {

void CongratsPopup::OnEnable() {
  if (requiredCoins) requiredCoins->SetText(Str(Reward));
}

void CongratsPopup::giveReward() {
  ApplyAndSave([this](PlayerDataSerializeable& p) { p.PlayerGold += Reward; });
}

}  // namespace wv
