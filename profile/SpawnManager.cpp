/*
 * Looks up a spawn point by player number, falling back to a rotating index.
 */
#include "profile/SpawnManager.h"

namespace wv {

Transform* SpawnManager::GetSpawnPointTransformByIndex(int playerId) {
  int count = static_cast<int>(spawnPoints.size());
  if (count == 0) return nullptr;
  SpawnPoint* candidate = nullptr;
  if (playerId >= 0 && playerId < count) candidate = spawnPoints[static_cast<size_t>(playerId)].get();
  if (!candidate && i >= 0 && i < count) candidate = spawnPoints[static_cast<size_t>(i)].get();
  // Wraps negative values too: with 4 points, 3 becomes 0 and -6 becomes 3.
  i = ((i + 1) % count + count) % count;
  return candidate ? candidate->transform() : nullptr;
}

}  // namespace wv
