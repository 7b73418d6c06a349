/*
 * Describes the shared utility components to the type registry, by name, with the fields and the
 * one method reachable through it. The strings are separate from the C++ identifiers, so renaming
 * a member does not rename its entry.
 */
#include "profile/UtilityTypes.h"

#include "core/TypeRegistry.h"
#include "profile/ObjectPool.h"
#include "profile/SelfDeactivator.h"
#include "profile/SpawnManager.h"
#include "profile/SpawnPoint.h"

namespace wv {

void RegisterSharedUtilityTypes() {
  auto& r = TypeRegistry::Get();
  r.ComponentType<ObjectPool>("ObjectPool")
      .field("objectTemplates", &ObjectPool::objectTemplates)
      .field("amountToBuffer", &ObjectPool::amountToBuffer)
      .field("defaultBufferAmount", &ObjectPool::defaultBufferAmount);
  // SelfDeactivator passes the string "DeactiveSelf" to Invoke and CancelInvoke, so all these
  // spellings must change together.
  r.ComponentType<SelfDeactivator>("SelfDeactivator")
      .field("timeToDecative", &SelfDeactivator::timeToDecative)
      .field("isDeactiveByPooling", &SelfDeactivator::isDeactiveByPooling)
      .method("DeactiveSelf", &SelfDeactivator::DeactiveSelf);
  r.ComponentType<SpawnPoint>("SpawnPoint");
  r.ComponentType<SpawnManager>("SpawnManager")
      .field("spawnPoints", &SpawnManager::spawnPoints)
      .field("i", &SpawnManager::i);
}

}  // namespace wv
