#pragma once
// The price confirmation of a car unlock (gold) or an upgrade (cash).
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class CarUnlockPopupMenu : public Component {
 public:
  Ref<Text> requiredCoins;
  bool isUpgrade = false;  // the upgrade dialog rather than the unlock dialog

  void OnEnable() override;
};

}  // namespace wv
