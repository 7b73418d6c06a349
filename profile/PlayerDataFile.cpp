#include "profile/PlayerDataFile.h"

namespace wv {

PlayerDataSerializeable ReadPlayerData(std::span<const uint8_t> bytes) {
  return NrbfDecode<PlayerDataSerializeable>(bytes);
}

std::vector<uint8_t> WritePlayerData(const PlayerDataSerializeable& data) { return NrbfEncode(data); }

}  // namespace wv
