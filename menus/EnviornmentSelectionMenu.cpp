/*
 * Enters an environment or, while it is locked, opens a dialog about buying it. SelectEnviornMent
 * stores the id in CurrentEnvironment even when locked, because UnlockEnviornment reads it from
 * there to know what to buy. After a successful purchase it calls SelectEnviornMent again, which
 * then finds the lock open and goes on to the scene.
 */
#include "menus/EnviornmentSelectionMenu.h"

#include "ads/AnalyticsReporter.h"
#include "core/Engine.h"
#include "menus/MainMenuManager.h"
#include "menus/OutOfCashMenu.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {

MainMenuManager* EnviornmentSelectionMenu::menu() const {
  return menuManger ? menuManger.get() : MainMenuManager::Instance;
}

void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  p->CurrentEnvironment = id;
  PlayerEnvironment* e = EnvironmentRecord(*p, id);
  // A missing record, or one whose ID differs from the id asked for, does not count as locked.
  if (e && e->ID == id && e->isLocked) {
    // Gold equal to the price is enough: 500 gold against a price of 500 opens the unlock popup.
    if (p->PlayerGold < e->UnlockPrice) {
      OutOfCashMenu::isCarBuy = false;
      OutOfCashMenu::isUpgrade = false;
      if (menu()) menu()->showSubMenu(SubMenuNames::OUT_OF_CASH);
    } else if (menu()) {
      menu()->showSubMenu(SubMenuNames::ENV_UNLOCK_POPUP);
    }
    return;
  }
  if (id == 1) SceneManager::LoadScene(MConstants::Env_1);
  else if (id == 2) SceneManager::LoadScene(MConstants::Env_2);
  else if (id == 3) SceneManager::LoadScene(MConstants::Env_3);
  if (menu()) menu()->showSubMenu(SubMenuNames::LOADING);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::SelectEnviroment(id));
}

void EnviornmentSelectionMenu::UnlockEnviornment() {
  PlayerDataSerializeable* p = Profile();
  PlayerEnvironment* e = p ? EnvironmentRecord(*p, p->CurrentEnvironment) : nullptr;
  if (!e) return;
  // The payment and the unlocking belong in one ApplyAndSave call; a false result ends the method
  // before the environment is entered.
  bool paid = ApplyAndSave([e](PlayerDataSerializeable& profile) {
    profile.PlayerGold -= e->UnlockPrice;
    e->isLocked = false;
  });
  if (!paid) return;
  if (menu()) menu()->RefreshData();
  SelectEnviornMent(p->CurrentEnvironment);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::UnlockEnviroment(p->CurrentEnvironment));
}

}  // namespace wv
