#include "menus/EnvironmentPopupManager.h"

#include "core/Text.h"
#include "menus/ProfileRecords.h"

namespace wv {

void EnvironmentPopupManager::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  PlayerEnvironment* e = p ? EnvironmentRecord(*p, p->CurrentEnvironment) : nullptr;
  if (e && requiredCoins) requiredCoins->SetText(Str(e->UnlockPrice));
}

}  // namespace wv
