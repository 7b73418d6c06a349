#pragma once
// The steering sensitivity slider (settings dialog and pause menu). It shows
// the stored value, never below 0.3, and stores what the player sets.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Slider.h"

namespace wv {

class SenstivityController : public Component {
 public:
  static constexpr float kLowest = 0.3f;

  float Value = 1;
  Ref<Slider> slr;
  bool isTutorialDone = false;
  Ref<SceneObject> pauseMenuManager;  // the object of the level's pause menu, resumed by name

  void OnEnable() override;
  void onValueChanged(float value);
  void HideFireTutorial();
};

}  // namespace wv
