/*
 * Shows the reward and the coming rank, then grants both in a single saved profile change.
 */
#include "menus/LevelUpMenuManager.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {

void LevelUpMenuManager::OnEnable() {
  if (requiredCoins) requiredCoins->SetText(Str(Reward));
  // The rank itself rises only in giveReward.
  if (PlayerDataSerializeable* p = Profile(); p && rankText) rankText->SetText(Str(p->Rank + 1));
}

void LevelUpMenuManager::giveReward() {
  ApplyAndSave([this](PlayerDataSerializeable& p) {
    p.PlayerGold += Reward;
    p.Rank += 1;
  });
}

}  // namespace wv
