/*
 * Writes both figures of the dialog; with no profile available, the current rank keeps its
 * previous text.
 */
#include "menus/ModeInfoController.h"

#include "core/Text.h"
#include "profile/ProfileRecords.h"

namespace wv {

void ModeInfoController::setRankInfo(int requiredInfo) {
  if (requiredRank) requiredRank->SetText(Str(requiredInfo));
  if (PlayerDataSerializeable* p = Profile(); p && currentRank) currentRank->SetText(Str(p->LastUnlockedLevel));
}

}  // namespace wv
