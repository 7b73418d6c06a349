#pragma once
// The ENV_UNLOCK_POPUP dialog: the price of the environment about to be unlocked.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class EnvironmentPopupManager : public Component {
 public:
  Ref<Text> requiredCoins;

  void OnEnable() override;
};

}  // namespace wv
