/*
 * Binds text names to the members of the two pick-up components, checks the spawner's timings and
 * plugs the arena's impact sound into the missile code.
 */
#include "arena/MissileKitTypes.h"

#include <cmath>
#include <string>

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
      .field("interval", &MissileKitSpawner::interval)
      .validate([](const MissileKitSpawner& s) -> std::string {
        // A negative delay could make nextDrop_ negative, which Update reads as unscheduled. The
        // finite test is needed because NaN would slip past `< 0` alone.
        if (!std::isfinite(s.firstDrop) || s.firstDrop < 0) return "firstDrop must be a number of seconds of at least 0";
        if (!std::isfinite(s.interval) || s.interval <= 0) return "interval must be a number of seconds above 0";
        return {};
      });
  // The session is looked up at each impact, so the hook holds no pointer to one that has gone.
  MissileExploder::playImpactSound = [] {
    if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
  };
}

}  // namespace wv
