/*
 * Switches its object off at start in mode 1; without a profile it stays.
 */
#include "menus/IndicatorController.h"

#include "core/SceneObject.h"
#include "profile/ProfileRecords.h"

namespace wv {

void IndicatorController::Start() {
  if (PlayerDataSerializeable* p = Profile(); p && p->CurrentMode == 1) gameObject()->SetActive(false);
}

}  // namespace wv
