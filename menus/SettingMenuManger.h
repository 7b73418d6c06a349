#pragma once
// The settings dialog: steering input (touch buttons, tilt, steering wheel),
// sound, high graphics quality. Each choice is applied at once and saved.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Toggle.h"

namespace wv {

class SettingMenuManger : public Component {
 public:
  Ref<Image> Tilt, Steering, buttons;
  // 0: the normal look, 1: the selected look.
  std::vector<AssetRef<Sprite>> TiltSprite, SteeringSprite, buttonsSprite;
  Ref<Toggle> toggleSound;
  Ref<Toggle> toggleQuality;  // optional
  Ref<SceneObject> qualityDialog;

  void OnEnable() override;

  void ChangeController(int index);
  void ToggleSound();
  void ToggleQuality();
  void changeQuality();
  void LogOut() {}

 private:
  Routine ApplyQualitySoon();
};

}  // namespace wv
