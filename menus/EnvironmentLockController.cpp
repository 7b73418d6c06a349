/*
 * Fills in the price and hides the overlay whenever the button is enabled, reading both from the
 * player's profile.
 */
#include "menus/EnvironmentLockController.h"

#include "core/SceneObject.h"
#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void EnvironmentLockController::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  if (PlayerEnvironment* e = EnvironmentRecord(*p, EnvironmentId); e && priceText)
    priceText->SetText(Str(e->UnlockPrice));
  if (!p->envioronmentList) return;
  for (const auto& e : *p->envioronmentList)
    if (e && e->ID == EnvironmentId) {
      // The overlay is never switched on here; a locked record leaves it as it is.
      if (!e->isLocked && lockOverLay) lockOverLay->SetActive(false);
      return;
    }
}

}  // namespace wv
