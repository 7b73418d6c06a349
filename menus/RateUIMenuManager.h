#pragma once
// The two-stage rating prompt: "enjoying the game?", then rate or decline.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class RateUIMenuManager : public Component {
 public:
  Ref<SceneObject> UI1, UI2;

  void OnEnable() override;
  void enjoyingGame();
  void closeRateUs();
  void RateUSURL();
  void NeverShoRateUS();
};

}  // namespace wv
