#include "arena/MissileKitTypes.h"

#include "arena/LevelsManager.h"
#include "arena/MissileKit.h"
#include "arena/MissileKitSpawner.h"
#include "combat/MissileExploder.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"

namespace wv {

void RegisterMissileKitTypes(TypeRegistry& r) {
  r.ComponentType<MissileKit>("MissileKit")
      .field("objectToPoolBack", &MissileKit::objectToPoolBack)
      .field("spinSpeed", &MissileKit::spinSpeed);
  r.ComponentType<MissileKitSpawner>("MissileKitSpawner")
      .field("firstDrop", &MissileKitSpawner::firstDrop)
      .field("interval", &MissileKitSpawner::interval);
  MissileExploder::playImpactSound = [] {
    if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
  };
}

}  // namespace wv
