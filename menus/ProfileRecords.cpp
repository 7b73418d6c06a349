/*
 * Gives the menus access to the profile held by PlayerDataController. Ids and levels count from 1
 * while the lists count from 0, and an id out of range gives a null record or 0 stars, so callers
 * must check record pointers.
 */
#include "menus/ProfileRecords.h"

#include "profile/PlayerDataController.h"

namespace wv {
namespace {

template <class List>
auto* Entry(const List& list, int32_t id) {
  using Item = typename std::decay_t<decltype(list->items())>::value_type::element_type;
  // With 4 items, ids 0 and 5 give null. Testing id < 1 first keeps a negative id from becoming a
  // huge size_t.
  if (!list || id < 1 || static_cast<size_t>(id) > list->size()) return static_cast<Item*>(nullptr);
  return (*list)[static_cast<size_t>(id - 1)].get();
}

}  // namespace

// Points into the controller, so it must not outlive it.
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

int32_t StarsOf(const PlayerDataSerializeable& profile, int32_t level) {
  if (!profile.StarsList || level < 1 || static_cast<size_t>(level) > profile.StarsList->size()) return 0;
  return (*profile.StarsList)[static_cast<size_t>(level - 1)];
}

void SaveProfile() {
  if (PlayerDataController* store = PlayerDataController::Instance) store->TrySave();
}

}  // namespace wv
