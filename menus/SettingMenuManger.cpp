#include "menus/SettingMenuManger.h"

#include "ads/AnalyticsReporter.h"
#include "audio/SoundMixer.h"
#include "core/SceneObject.h"
#include "input/DrivingControls.h"
#include "profile/ProfileRecords.h"
#include "render/GraphicsQuality.h"

namespace wv {
namespace {

void Look(Image* image, const std::vector<AssetRef<Sprite>>& sprites, bool selected) {
  size_t i = selected ? 1 : 0;
  if (image && i < sprites.size()) image->sprite = sprites[i];
}

}  // namespace

void SettingMenuManger::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  ChangeController(p->SelectedControl);
  if (toggleSound) toggleSound->SetIsOnQuietly(p->isSoundOn);
  if (toggleQuality) {
    toggleQuality->SetIsOnQuietly(p->isHighQuality);
    if (qualityDialog) qualityDialog->SetActive(false);
  }
}

void SettingMenuManger::ChangeController(int index) {
  if (index >= 0 && index <= 2) {
    DrivingControls::mobileController = static_cast<MobileController>(index);
    if (PlayerDataSerializeable* p = Profile()) p->SelectedControl = index;
    Look(buttons, buttonsSprite, index == 0);
    Look(Tilt, TiltSprite, index == 1);
    Look(Steering, SteeringSprite, index == 2);
    AnalyticsReporter::AddAnalyticsEvent(*AnalyticsEvents::ChangeController(index));
  }
  SaveProfile();
}

void SettingMenuManger::ToggleSound() {
  bool on = toggleSound && toggleSound->isOn;
  SoundMixer::SetVolume(on ? 1.0f : 0.0f);
  if (PlayerDataSerializeable* p = Profile()) p->isSoundOn = on;
  SaveProfile();
}

void SettingMenuManger::ToggleQuality() {
  if (qualityDialog) qualityDialog->SetActive(true);
  StartCoroutine(ApplyQualitySoon());
}

Routine SettingMenuManger::ApplyQualitySoon() {
  co_await WaitForRealSeconds{0.1f};
  changeQuality();
}

void SettingMenuManger::changeQuality() {
  bool high = toggleQuality && toggleQuality->isOn;
  GraphicsQuality::SetQualityLevel(high ? 5 : 0, true);
  if (qualityDialog) qualityDialog->SetActive(false);
  if (PlayerDataSerializeable* p = Profile()) p->isHighQuality = high;
  SaveProfile();
}

}  // namespace wv
