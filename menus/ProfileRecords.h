#pragma once
// The menus' reach into the live profile. Car, environment and level records
// are found by their 1-based IDs (entry id - 1); a save file with short lists
// or an out-of-range selection gives null (or no stars) instead of reading
// past the end, and the menus then leave that item alone.
#include <cstdint>

#include "profile/PlayerCar.h"
#include "profile/PlayerDataSerializeable.h"
#include "profile/PlayerEnvironment.h"

namespace wv {

// The live profile record, or null without a profile store.
PlayerDataSerializeable* Profile();

PlayerCar* CarRecord(PlayerDataSerializeable& profile, int32_t id);
PlayerEnvironment* EnvironmentRecord(PlayerDataSerializeable& profile, int32_t id);
// The car the garage shows (CurrentSelectedVehicle), or null.
PlayerCar* SelectedCar();
// Stars recorded for a 1-based level; 0 when the list lacks the level.
int32_t StarsOf(const PlayerDataSerializeable& profile, int32_t level);

// Saves the profile when a store exists; a failed write is reported to the
// player (PlayerDataController::ReportSaveFailure). Purchases, rewards and
// settings use ApplyAndSave (profile/ProfileTransaction.h) instead, which also
// takes the change back when it cannot be saved.
void SaveProfile();

}  // namespace wv
