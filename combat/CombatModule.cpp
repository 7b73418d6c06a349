#include "combat/CombatModule.h"

#include "combat/Destroyer.h"
#include "combat/ExplosionController.h"
#include "combat/PlayerDamage.h"
#include "core/TypeRegistry.h"

namespace wv {

void RegisterCombatTypes() {
  auto& r = TypeRegistry::Get();
  r.ComponentType<PlayerDamage>("PlayerDamage")
      .field("damage", &PlayerDamage::damage)
      .field("hitDamage", &PlayerDamage::hitDamage);
  r.ComponentType<ExplosionController>("ExplosionController")
      .field("partsToDeactive", &ExplosionController::partsToDeactive)
      .field("partsToExplode", &ExplosionController::partsToExplode)
      .field("particle", &ExplosionController::particle)
      .method("Explode", &ExplosionController::Explode)
      .method("ExplodeButNotParent", &ExplosionController::ExplodeButNotParent)
      .method("DeactiveteObjects", &ExplosionController::DeactiveteObjects);
  r.ComponentType<Destroyer>("Destroyer");
}

}  // namespace wv
