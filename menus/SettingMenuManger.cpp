/*
 * Shows the stored settings and applies each new choice to the running game. A choice goes through
 * Store first, and only then to DrivingControls, SoundMixer or GraphicsQuality. When the save
 * fails, the handler reads the old value back from the profile and applies that, so widgets, game
 * and profile agree. Quality takes a detour through a coroutine so that its dialog is up before
 * the change starts.
 */
#include "menus/SettingMenuManger.h"

#include "ads/AnalyticsReporter.h"
#include "audio/SoundMixer.h"
#include "core/SceneObject.h"
#include "input/DrivingControls.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"
#include "render/GraphicsQuality.h"

namespace wv {
namespace {

void Look(Image* image, const std::vector<AssetRef<Sprite>>& sprites, bool selected) {
  size_t i = selected ? 1 : 0;
  // A list too short to hold the wanted look leaves the image as it is.
  if (image && i < sprites.size()) image->sprite = sprites[i];
}

// Stores a setting in the profile: true once saved, or when there is no profile to keep
// it in (a scene opened without the menus). False when the save failed: then the profile
// keeps the setting it had, and so must the game.
bool Store(const std::function<void(PlayerDataSerializeable&)>& change) {
  if (!Profile()) return true;
  return ApplyAndSave(change);
}

}  // namespace

void SettingMenuManger::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  // This is the same path as a player's choice, so opening the dialog also saves the control again
  // and reports the event.
  ChangeController(p->SelectedControl);
  if (toggleSound) toggleSound->SetIsOnQuietly(p->isSoundOn);
  if (toggleQuality) {
    toggleQuality->SetIsOnQuietly(p->isHighQuality);
    if (qualityDialog) qualityDialog->SetActive(false);
  }
}

void SettingMenuManger::ChangeController(int index) {
  // An index outside 0 to 2 changes no control; it only asks the store to save.
  if (index < 0 || index > 2) {
    if (PlayerDataController* store = PlayerDataController::Instance) store->TrySave();
    return;
  }
  if (!Store([index](PlayerDataSerializeable& p) { p.SelectedControl = index; })) {
    // Store returns false only after it has found a profile, so Profile() can be dereferenced
    // here.
    index = Profile()->SelectedControl;  // the one still stored
    if (index < 0 || index > 2) return;
  }
  DrivingControls::mobileController = static_cast<MobileController>(index);
  Look(buttons, buttonsSprite, index == 0);
  Look(Tilt, TiltSprite, index == 1);
  Look(Steering, SteeringSprite, index == 2);
  AnalyticsReporter::AddAnalyticsEvent(*AnalyticsEvents::ChangeController(index));
}

void SettingMenuManger::ToggleSound() {
  bool on = toggleSound && toggleSound->isOn;
  if (!Store([on](PlayerDataSerializeable& p) { p.isSoundOn = on; })) {
    on = Profile()->isSoundOn;
    if (toggleSound) toggleSound->SetIsOnQuietly(on);
  }
  SoundMixer::SetVolume(on ? 1.0f : 0.0f);
}

void SettingMenuManger::ToggleQuality() {
  if (qualityDialog) qualityDialog->SetActive(true);
  StartCoroutine(ApplyQualitySoon());
}

Routine SettingMenuManger::ApplyQualitySoon() {
  // The dialog stays up for a tenth of a second before changeQuality does the work and hides it.
  co_await WaitForRealSeconds{0.1f};
  changeQuality();
}

void SettingMenuManger::changeQuality() {
  bool high = toggleQuality && toggleQuality->isOn;
  if (!Store([high](PlayerDataSerializeable& p) { p.isHighQuality = high; })) {
    high = Profile()->isHighQuality;
    if (toggleQuality) toggleQuality->SetIsOnQuietly(high);
  }
  // By now high is the value the profile holds, so a failed save sets the old level again.
  GraphicsQuality::SetQualityLevel(high ? 5 : 0, true);
  if (qualityDialog) qualityDialog->SetActive(false);
}

}  // namespace wv
