#pragma once
// Holds a respawn point for a level's content; it has no behaviour.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class AIRespawner : public Component {
 public:
  Ref<Transform> respawnPoint;
};

}  // namespace wv
