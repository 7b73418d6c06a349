#include "combat/MissileTargetSweep.h"

#include <vector>

#include "core/Engine.h"
#include "core/Project.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "profile/MConstants.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {

bool Online() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER; }

bool IsComputerCar(const RaycastHit& hit, float minDistance) {
  return hit.collider->CompareTag("AICarCollider") && hit.distance > minDistance;
}

// The layers a car can be on: the sweep leaves out fixed ground, ramps,
// water, props, trigger volumes, pick-ups, projectiles and debris, which can
// never be a target (sweeping a ball across the arena's ground meshes is most
// of what a sweep would cost).
// Worked out once per project (looking the names up costs more than a short sweep).
uint32_t CarLayers() {
  static const Project* project = nullptr;
  static uint32_t mask = 0;
  Engine* engine = Engine::Current();
  const Project* current = engine ? &engine->project() : nullptr;
  if (current != project || !current) {
    project = current;
    mask = LayerMask::DefaultRaycastLayers & ~LayerMask::GetMask({"Ground", "Ramp", "Water", "Prop", "Trigger",
                                                                   "Powerups", "Projectiles", "Decorations", "UI"});
  }
  return mask;
}

// The first hit `qualifies` accepts, in the order the world returns them. The
// hits go into storage kept between sweeps: a missile sweeps every frame, and
// its flight allocates nothing.
template <class Qualifies>
SceneObject* Sweep(Vector3 origin, Vector3 direction, Qualifies qualifies) {
  static std::vector<RaycastHit> hits;
  Physics::SphereCastAll(origin, MissileTargetSweep::Radius(), direction, hits, Mathf::Infinity, CarLayers());
  for (const RaycastHit& hit : hits)
    if (hit.collider && qualifies(hit)) return hit.collider->gameObject();
  return nullptr;
}

}  // namespace

float MissileTargetSweep::Radius() { return Online() ? 12.0f : 5.0f; }

SceneObject* MissileTargetSweep::ForLauncher(Vector3 origin, Vector3 direction, const SceneObject* ownCar) {
  const bool online = Online();
  return Sweep(origin, direction, [&](const RaycastHit& hit) {
    if (IsComputerCar(hit, 5)) return true;
    if (!online || hit.distance <= 4) return false;
    CarController* car = hit.collider->gameObject()->GetComponentInParent<CarController>();
    return car && car->gameObject() != ownCar;
  });
}

SceneObject* MissileTargetSweep::ForRoomLauncher(Vector3 origin, Vector3 direction, const SceneObject* ownCar) {
  const bool online = Online();
  return Sweep(origin, direction, [&](const RaycastHit& hit) {
    if (IsComputerCar(hit, 5)) return true;
    if (!online || hit.distance <= 4) return false;
    SceneObject* root = hit.collider->transform()->root()->gameObject();
    return root != ownCar && root->GetComponent<CarController>();
  });
}

SceneObject* MissileTargetSweep::ForMissile(Vector3 origin, Vector3 direction) {
  const bool online = Online();
  return Sweep(origin, direction, [&](const RaycastHit& hit) {
    if (IsComputerCar(hit, 5)) return true;
    return online && hit.distance > 5 && hit.collider->gameObject()->GetComponentInParent<CarController>();
  });
}

}  // namespace wv
