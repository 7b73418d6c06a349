#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "profile/PlayerDataSerializeable.h"

namespace wv {

// The save file's bytes <-> the profile record. Reading throws NrbfError for a file that
// is not a readable profile.
PlayerDataSerializeable ReadPlayerData(std::span<const uint8_t> bytes);
std::vector<uint8_t> WritePlayerData(const PlayerDataSerializeable& data);

}  // namespace wv
