/*
 * Finds records in the live profile by 1-based ID and turns a missing store, list or entry into
 * null, zero or false. The Selected functions take the current ID from the profile and pass it to
 * the same lookups. The pointers returned are borrowed from the profile's lists.
 */
#include "profile/ProfileRecords.h"

#include "profile/PlayerDataController.h"

namespace wv {
namespace {

// Item is taken from the list's shared_ptr type, so one template serves cars and environments.
template <class List>
auto* Entry(const List& list, int32_t id) {
  using Item = typename std::decay_t<decltype(list->items())>::value_type::element_type;
  // The id < 1 test must stay: 0 would pass the size test and then index entry -1. With three
  // entries, IDs 1 to 3 reach entries 0 to 2, and 0 or 4 gives null.
  if (!list || id < 1 || static_cast<size_t>(id) > list->size()) return static_cast<Item*>(nullptr);
  return (*list)[static_cast<size_t>(id - 1)].get();
}

bool HasLevel(const PlayerDataSerializeable& profile, int32_t level) {
  return profile.StarsList && level >= 1 && static_cast<size_t>(level) <= profile.StarsList->size();
}

}  // namespace

PlayerDataSerializeable* Profile() {
  return PlayerDataController::Instance ? &PlayerDataController::Instance->playerData : nullptr;
}

PlayerCar* CarRecord(PlayerDataSerializeable& profile, int32_t id) { return Entry(profile.CarsList, id); }

PlayerEnvironment* EnvironmentRecord(PlayerDataSerializeable& profile, int32_t id) {
  return Entry(profile.envioronmentList, id);
}

PlayerCar* SelectedCar() {
  PlayerDataSerializeable* p = Profile();
  return p ? CarRecord(*p, p->CurrentSelectedVehicle) : nullptr;
}

PlayerEnvironment* SelectedEnvironment() {
  PlayerDataSerializeable* p = Profile();
  return p ? EnvironmentRecord(*p, p->CurrentEnvironment) : nullptr;
}

int32_t StarsOf(const PlayerDataSerializeable& profile, int32_t level) {
  return HasLevel(profile, level) ? (*profile.StarsList)[static_cast<size_t>(level - 1)] : 0;
}

bool SetStars(PlayerDataSerializeable& profile, int32_t level, int32_t stars) {
  if (!HasLevel(profile, level)) return false;
  profile.StarsList->Set(static_cast<size_t>(level - 1), stars);
  return true;
}

void SaveProfile() {
  if (PlayerDataController* store = PlayerDataController::Instance) store->TrySave();
}

}  // namespace wv
