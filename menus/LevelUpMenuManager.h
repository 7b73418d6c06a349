#pragma once
// The LEVEL_UP dialog after a rank-up: its claim button pays Reward gold and raises the rank by one.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class LevelUpMenuManager : public Component {
 public:
  int Reward = 50;
  Ref<Text> requiredCoins, rankText;

  void OnEnable() override;
  void giveReward();
};

}  // namespace wv
