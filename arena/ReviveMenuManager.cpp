/*
 * Slows and mutes the game while the offer is open, and puts speed and sound back before either
 * answer is passed on. Without an ad manager, yes ends the same way as no.
 */
#include "arena/ReviveMenuManager.h"

#include "ads/AdsManager.h"
#include "arena/HudMenuManager.h"
#include "audio/SoundMixer.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "profile/PlayerDataController.h"

namespace wv {

void ReviveMenuManager::RestoreSound() {
  PlayerDataController* store = PlayerDataController::Instance;
  SoundMixer::SetVolume(!store || store->playerData.isSoundOn ? 1.0f : 0.0f);
}

void ReviveMenuManager::OnEnable() {
  Time::SetTimeScale(0.001f);
  SoundMixer::SetVolume(0);
}

void ReviveMenuManager::YesRevive() {
  gameObject()->SetActive(false);
  Time::SetTimeScale(1);
  RestoreSound();
  // The flags mark the pending reward as a revive, so they are set before the video is asked for.
  AdsManager::isRevive = true;
  AdsManager::isUnLockLevel = false;
  if (AdsManager* ads = AdsManager::instance) ads->ShowRewardedAdd();
  else if (HudMenuManager* hud = HudMenuManager::instance) hud->GameOverByNoRevive();
}

void ReviveMenuManager::NoRevive() {
  gameObject()->SetActive(false);
  Time::SetTimeScale(1);
  RestoreSound();
  if (HudMenuManager* hud = HudMenuManager::instance) hud->GameOverByNoRevive();
}

}  // namespace wv
