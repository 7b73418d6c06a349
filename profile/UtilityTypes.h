#pragma once
namespace wv {
// Registers the shared utility components: ObjectPool, SelfDeactivator,
// SpawnManager, SpawnPoint.
void RegisterSharedUtilityTypes();
}  // namespace wv
