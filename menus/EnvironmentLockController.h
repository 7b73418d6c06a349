#pragma once
// One environment button's look: its unlock price, and its lock overlay
// hidden once the environment is open (the overlay's first look is scene data).
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class EnvironmentLockController : public Component {
 public:
  int EnvironmentId = 1;  // 1-based
  Ref<SceneObject> lockOverLay;
  Ref<Text> priceText;

  void OnEnable() override;
};

}  // namespace wv
