/*
 * Makes a profile change all or nothing: copy the state, run the change, save, and copy the state
 * back if either step fails.
 */
#include "profile/ProfileTransaction.h"

#include "profile/PlayerDataController.h"

namespace wv {

namespace {

template <class T>
void remember(const std::optional<NrbfList<std::shared_ptr<T>>>& list,
              std::vector<std::pair<std::shared_ptr<T>, T>>& out) {
  if (!list) return;
  // The pointer is kept with a copy of its value, because copying the record alone would share the
  // entries; null holes have no value to keep.
  for (const auto& entry : list->items())
    if (entry) out.emplace_back(entry, *entry);
}

}  // namespace

ProfileSnapshot::ProfileSnapshot(const PlayerDataSerializeable& profile) : record_(profile) {
  remember(profile.CarsList, cars_);
  remember(profile.envioronmentList, environments_);
  remember(profile.onlineAdsData, apps_);
}

void ProfileSnapshot::Restore(PlayerDataSerializeable& profile) const {
  for (const auto& [entry, value] : cars_) *entry = value;
  for (const auto& [entry, value] : environments_) *entry = value;
  for (const auto& [entry, value] : apps_) *entry = value;
  // Engaged lists are assigned into, so they stay the same objects.
  profile = record_;
}

bool ApplyAndSave(const std::function<void(PlayerDataSerializeable&)>& change) {
  PlayerDataController* store = PlayerDataController::Instance;
  if (!store) return false;
  ProfileSnapshot before(store->playerData);
  try {
    change(store->playerData);
  } catch (...) {
    // A throwing change is undone before any save is tried, and the caller still gets the
    // exception.
    before.Restore(store->playerData);
    throw;
  }
  if (store->TrySave()) return true;
  before.Restore(store->playerData);
  return false;
}

}  // namespace wv
