/*
 * Switching the menu object on starts the pause through OnEnable, and one of three exits ends it.
 * Time scale and sound volume are global, so each exit puts both back itself. Resume returns to
 * the saved scale, while Continue and Retry show the loading object and go to 1.
 */
#include "arena/PauseMenuManager.h"

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "arena/GameOverMenuManager.h"
#include "arena/HudMenuManager.h"
#include "arena/ReviveMenuManager.h"
#include "audio/SoundMixer.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "menus/MainMenuManager.h"
#include "profile/MConstants.h"

namespace wv {

namespace {
bool Online() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER; }
void ShowLoading() {
  if (HudMenuManager* hud = HudMenuManager::instance)
    if (SceneObject* o = hud->loading.get()) o->SetActive(true);
}
}  // namespace

void PauseMenuManager::OnEnable() {
  SoundMixer::SetVolume(0);
  // Saved before the slowdown below; read after it, Resume would restore 0.001 and the world would
  // stay all but frozen.
  resumeScale_ = Time::timeScale();
  if (Online() && restartBtn) {
    restartBtn->SetActive(false);
  } else {
    Time::SetTimeScale(0.001f);
  }
  if (AdsManager* ads = AdsManager::instance) ads->ShowPauseAd();
}

void PauseMenuManager::Resume() {
  gameObject()->SetActive(false);
  // Back to the scale the game had: a pause over the start screen keeps the world still.
  Time::SetTimeScale(resumeScale_);
  ReviveMenuManager::RestoreSound();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::PauseResume());
}

void PauseMenuManager::Continue() {
  ShowLoading();
  Time::SetTimeScale(1);
  // Set before the scene change, so it is already true when the menu scene loads.
  MainMenuManager::isGoToGrage = true;
  // The banner belongs to gameplay: it must not follow the player into the menus.
  if (AdsManager* ads = AdsManager::instance) ads->RemoveBanner();
  if (Online()) {
    MConstants::isToShowAd = true;
  } else {
    SceneManager::LoadScene("UIScene");
    MConstants::isToShowModeAds = true;
  }
  ReviveMenuManager::RestoreSound();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::PauseExit());
}

void PauseMenuManager::Retry() {
  ShowLoading();
  // Set here because the new run must not inherit the paused 0.001.
  Time::SetTimeScale(1);
  ReviveMenuManager::RestoreSound();
  GameOverMenuManager::LoadEnvironmentScene();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::PauseRetry());
}

}  // namespace wv
