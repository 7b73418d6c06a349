#pragma once
// Hands out the match arena's spawn points by player number.
#include <vector>

#include "core/Object.h"
#include "core/Transform.h"
#include "profile/Singleton.h"
#include "profile/SpawnPoint.h"

namespace wv {

class SpawnManager : public Singleton<SpawnManager> {
 public:
  std::vector<Ref<SpawnPoint>> spawnPoints;
  int i = 0;  // rotating index, advanced by every call

  // The point of that player number, or the one at the rotating index when
  // the number has no point; null when there are no spawn points.
  Transform* GetSpawnPointTransformByIndex(int playerId);
};

}  // namespace wv
