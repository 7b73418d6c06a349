#pragma once
// Guarded reach into the live profile, for the menus and the arena alike.
// Car, environment and level records are found by their 1-based IDs (entry
// id - 1). A save file with short lists, an out-of-range selection or a hole
// in a list gives null (or no stars) instead of reading past the end, and a
// write outside the list changes nothing; the caller then leaves that item
// alone.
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
// The chosen environment (CurrentEnvironment), or null.
PlayerEnvironment* SelectedEnvironment();

// Stars recorded for a 1-based level; 0 when the list lacks the level.
int32_t StarsOf(const PlayerDataSerializeable& profile, int32_t level);
// Records the stars of a 1-based level; false (and nothing changed) when the
// list lacks the level.
bool SetStars(PlayerDataSerializeable& profile, int32_t level, int32_t stars);

// Saves the profile when a store exists; a failed write is reported to the
// player (PlayerDataController::ReportSaveFailure). Purchases, rewards and
// settings use ApplyAndSave (profile/ProfileTransaction.h) instead, which also
// takes the change back when it cannot be saved.
void SaveProfile();

}  // namespace wv
