/*
 * Switches a prompt between two panels and records the player's answer. Enabling it starts at UI1,
 * and enjoyingGame swaps to UI2. RateUSURL and NeverShoRateUS both hide the prompt and set
 * isRateUSDone in the live profile, while closeRateUs only hides it and leaves the flag as it was.
 */
#include "menus/RateUIMenuManager.h"

#include "core/Application.h"
#include "core/SceneObject.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"

namespace wv {
namespace {

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void RateUIMenuManager::OnEnable() {
  SetActive(UI1, true);
  SetActive(UI2, false);
}

void RateUIMenuManager::enjoyingGame() {
  SetActive(UI1, false);
  SetActive(UI2, true);
}

void RateUIMenuManager::closeRateUs() { gameObject()->SetActive(false); }

void RateUIMenuManager::RateUSURL() {
  gameObject()->SetActive(false);
  Application::OpenURL(MConstants::RATE_US());
  if (PlayerDataSerializeable* p = Profile()) p->isRateUSDone = true;
}

void RateUIMenuManager::NeverShoRateUS() {
  gameObject()->SetActive(false);
  if (PlayerDataSerializeable* p = Profile()) p->isRateUSDone = true;
}

}  // namespace wv
