#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "profile/PlayerDataSerializeable.h"

namespace wv {

// The save file's bytes <-> the profile record. Reading throws NrbfError for a file that
// is not a readable profile.
PlayerDataSerializeable ReadPlayerData(std::span<const uint8_t> bytes);
std::vector<uint8_t> WritePlayerData(const PlayerDataSerializeable& data);

// Upgrades bought when a car is fully upgraded.
constexpr int32_t kFullUpgradeLevel = 5;

// What the values of a loaded profile must fit.
struct PlayerDataBounds {
  int32_t levels = 16;   // levels are 1..levels
  int32_t avatars = 0;   // avatar pictures: playerAwatarId is 0..avatars-1
  int32_t controls = 3;  // steering inputs: SelectedControl is 0..controls-1
};

// Brings every value of a loaded profile that the game relies on into its valid range,
// in place, and says what it changed, one line per field ("LastUnlockedLevel -3 is out
// of range (1..16); it is now 1"). The record keeps its shape, so it is stored as before.
std::vector<std::string> RepairPlayerData(PlayerDataSerializeable& data, const PlayerDataBounds& bounds);

}  // namespace wv
