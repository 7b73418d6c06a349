#include "menus/CongratsPopup.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void CongratsPopup::OnEnable() {
  if (requiredCoins) requiredCoins->SetText(Str(Reward));
}

void CongratsPopup::giveReward() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  p->PlayerGold += Reward;
  SaveProfile();
}

}  // namespace wv
