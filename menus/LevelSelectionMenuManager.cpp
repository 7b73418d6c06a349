/*
 * Turns a level click into a scene load or an unlock offer. An open level is recorded in the
 * profile and MConstants, then LoadLevel is scheduled and the loading panel shown; LoadLevel reads
 * the environment back from the profile. An unlock starts in MenuAds, and UnlockLevel applies the
 * reward and refreshes the buttons.
 */
#include "menus/LevelSelectionMenuManager.h"

#include "ads/AnalyticsReporter.h"
#include "core/Engine.h"
#include "menus/LevelUIController.h"
#include "menus/Loading.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {

MainMenuManager* LevelSelectionMenuManager::menu() const {
  return menuManger ? menuManger.get() : MainMenuManager::Instance;
}

void LevelSelectionMenuManager::Awake() { Instance = this; }

void LevelSelectionMenuManager::OnDestroy() {
  // A newer instance that has taken over is left in place.
  if (Instance == this) Instance = nullptr;
}

void LevelSelectionMenuManager::OnEnable() {
  if (PlayerDataSerializeable* p = Profile()) MConstants::CurrentLevelNumber = p->currentSelectLevel;
}

void LevelSelectionMenuManager::onLevelClick(Ref<LevelUIController> levelButton) {
  PlayerDataSerializeable* p = Profile();
  if (!p || !levelButton) return;
  int id = levelButton->levelID, last = p->LastUnlockedLevel;
  // With level 4 the last unlocked, 4 and below start, 5 opens the offer, and 6 and up do nothing.
  if (id <= last) {
    p->currentSelectLevel = id;
    MConstants::CurrentLevelNumber = id;
    AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::LevelStart(MConstants::CurrentLevelNumber));
    p->CurrentEnvironment = 1;
    Invoke("LoadLevel", 0);
    if (menu()) menu()->showSubMenu(SubMenuNames::LOADING);
  } else if (id == last + 1) {
    if (menu()) menu()->showSubMenu(SubMenuNames::LEVEL_UNLOCK_POPUP);
  }
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() { MenuAds::ShowRewardedForLevelUnlock(); }

void LevelSelectionMenuManager::UnlockLevel() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  // The level opened and the level selected move up together. If this fails, the buttons keep
  // their look.
  bool unlocked = ApplyAndSave([](PlayerDataSerializeable& profile) {
    profile.LastUnlockedLevel += 1;
    profile.currentSelectLevel += 1;
  });
  MenuAds::ClearLevelUnlock();  // this reward is spent either way
  if (!unlocked) return;
  MConstants::CurrentLevelNumber = p->currentSelectLevel;
  for (auto& level : levelsList)
    if (level) level->RefreshState();
}

void LevelSelectionMenuManager::LoadLevel() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  const std::string* scene = nullptr;
  // An environment outside 1 to 3 loads nothing.
  if (p->CurrentEnvironment == 1) scene = &MConstants::Env_1;
  else if (p->CurrentEnvironment == 2) scene = &MConstants::Env_2;
  else if (p->CurrentEnvironment == 3) scene = &MConstants::Env_3;
  if (scene) Loading::Follow(SceneManager::LoadSceneAsync(*scene));
}

}  // namespace wv
