#pragma once
// The shortfall dialog: what the player has and how much more the item costs.
// The item is the selected car (isCarBuy) or the selected environment, both
// bought with gold; for an upgrade (isUpgrade) the figures are the upgrade's
// price against the player's cash.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class OutOfCashMenu : public Component {
 public:
  static inline bool isCarBuy = false;
  static inline bool isUpgrade = false;

  Ref<Text> totalCoins, requiredCoins;
  Ref<Text> currencyName;  // optional: "GOLD" or "CASH"

  void OnEnable() override;
};

}  // namespace wv
