#pragma once
// Changing the profile so that memory and disk agree: a purchase, a reward or a
// setting is applied only once it is saved. Every path that changes the profile
// and saves it goes through ApplyAndSave:
//
//   bool done = ApplyAndSave([&](PlayerDataSerializeable& p) {
//     p.PlayerGold -= car->UnlockPrice;
//     car->isLocked = false;
//   });
//   if (!done) return;  // nothing changed; the player has been told why
//   ...refresh the screen, send the analytics event...
//
// When the save fails, the profile is put back exactly as it was before the change
// (the lists and their records keep their identity, so pointers held by open menus
// stay valid), the failure is reported by PlayerDataController::ReportSaveFailure
// (the dialog saying progress cannot be saved; a headless run ends with status 1),
// and ApplyAndSave returns false. Check prices and balances before calling it.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "profile/PlayerDataSerializeable.h"

namespace wv {

// A copy of a profile that can be put back in place.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const PlayerDataSerializeable& profile);
  // Puts every value back, into the same record, lists and list entries.
  void Restore(PlayerDataSerializeable& profile) const;

 private:
  PlayerDataSerializeable record_;  // its lists share their entries with the live profile
  std::vector<std::pair<std::shared_ptr<PlayerCar>, PlayerCar>> cars_;
  std::vector<std::pair<std::shared_ptr<PlayerEnvironment>, PlayerEnvironment>> environments_;
  std::vector<std::pair<std::shared_ptr<AppsListAndroid>, AppsListAndroid>> apps_;
};

// Applies `change` to the live profile and saves it; see above. False, with nothing
// changed, when the save fails or there is no profile store.
bool ApplyAndSave(const std::function<void(PlayerDataSerializeable&)>& change);

}  // namespace wv
