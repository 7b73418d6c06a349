#pragma once
// The CONGRATS_POPUP dialog after a rewarded video: its collect button pays Reward gold.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class CongratsPopup : public Component {
 public:
  int Reward = 50;
  Ref<Text> requiredCoins;

  void OnEnable() override;
  void giveReward();
};

}  // namespace wv
