/*
 * Turns a mode button into a game mode and the next screen. A press goes through SelectMode to
 * LoadLevel, which checks the level gate for modes 1 and 4, stores CurrentGameMode and then loads
 * the arena scene or opens another menu. Enabling the panel redraws the lock marks from the same
 * thresholds the gate uses, so the two agree.
 */
#include "menus/ModeSelectionMenu.h"

#include "ads/AnalyticsReporter.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/Loading.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"
#include "menus/ModeInfoController.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"

namespace wv {
namespace {

void ShowLock(SceneObject* lock, Text* text, bool locked, int required) {
  if (lock) lock->SetActive(locked);
  // An unlocked mode keeps its old text, since only the lock object is switched off.
  if (locked && text) text->SetText("LEVEL " + Str(required));
}

}  // namespace

void ModeSelectionMenu::OnEnable() {
  if (MenuAds::isMenuAdReadyToShow()) {
    if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::VIEWING_AD);
    // The VIEWING_AD panel stays up for half a second before showAd starts the advert and closes
    // it.
    Invoke("showAd", 0.5f);
  }
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  ShowLock(lastManLockedUI, lastManRankText, p->LastUnlockedLevel < RankToUnlockLastStandingMode,
           RankToUnlockLastStandingMode);
  ShowLock(timeTrialLockedUI, timeTrialTimeTrialText, p->LastUnlockedLevel < RankToUnlockLastTimeTrial,
           RankToUnlockLastTimeTrial);
}

void ModeSelectionMenu::SelectMode(int id) {
  LoadLevel(id);
  // Reported even when the gate refused the mode, because LoadLevel returns nothing to tell the
  // cases apart.
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::SelectMode(id));
}

// Reaching the level exactly is enough: with 3 required, level 2 is refused and 3 passes. Without
// a profile the mode counts as locked.
bool ModeSelectionMenu::gate(int required) {
  PlayerDataSerializeable* p = Profile();
  if (p && p->LastUnlockedLevel >= required) return true;
  if (infoController) infoController->setRankInfo(required);
  if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::RANK_INFO);
  return false;
}

void ModeSelectionMenu::loadArena() {
  if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::LOADING);
  Loading::Follow(SceneManager::LoadSceneAsync(MConstants::Env_1));
}

void ModeSelectionMenu::LoadLevel(int id) {
  MainMenuManager* menu = MainMenuManager::Instance;
  switch (id) {
    case 1:
      // The gate comes before the assignment, so a refused press leaves CurrentGameMode as it was.
      if (!gate(RankToUnlockLastStandingMode)) return;
      MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
      loadArena();
      break;
    case 2:
      MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
      if (menu) menu->showMenu(MenuNames::ENVIORNMENT_SELECTION);
      break;
    case 3:
      MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
      if (menu) menu->showMenu(MenuNames::MUlTIPLAYER_MODE_SELCT_MENU);
      break;
    case 4:
      if (!gate(RankToUnlockLastTimeTrial)) return;
      MConstants::CurrentGameMode = MConstants::GAME_MODES::TRICKS;
      loadArena();
      break;
    default:
      break;
  }
}

void ModeSelectionMenu::showAd() {
  MenuAds::showMenuInterstitial();
  if (MainMenuManager::Instance) MainMenuManager::Instance->CloseSubMenu();
}

}  // namespace wv
