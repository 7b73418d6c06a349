/*
 * Joins the navigation world to the engine's scene and frame events, and gives other code static
 * functions to query it. NavigationService creates the NavWorld, whose constructor makes itself
 * the current one. The Navigation functions look that up on each call, so without a world they do
 * nothing or return false; InstallNavigation therefore comes first.
 */
#include "nav/Navigation.h"

#include "core/Time.h"
#include "core/TypeRegistry.h"
#include "nav/NavMeshAgent.h"
#include "nav/NavWorld.h"

namespace wv {

NavigationService::NavigationService() : world_(std::make_unique<detail::NavWorld>()) {}
NavigationService::~NavigationService() = default;

bool NavigationService::CheckScene(Scene& scene, std::string& error) { return world_->Prepare(scene, error); }
void NavigationService::OnSceneLoaded(Scene& scene) { world_->BakeScene(scene); }
void NavigationService::OnSceneUnloaded(Scene&) { world_->Clear(); }
void NavigationService::OnEndOfFrame() { world_->Update(Time::deltaTime()); }

// Prepared data is used up by the first BakeScene, so this gathers the colliders again; unchanged
// geometry and settings can then come from the cache.
void Navigation::Rebuild() {
  if (auto* w = detail::NavWorld::Current())
    if (Scene* s = Engine::Get().activeScene()) w->BakeScene(*s);
}

bool Navigation::hasNavMesh() {
  auto* w = detail::NavWorld::Current();
  return w && w->hasMesh();
}

bool Navigation::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
  auto* w = detail::NavWorld::Current();
  corners.clear();
  return w && w->CalculatePath(from, to, corners);
}

bool Navigation::SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh) {
  auto* w = detail::NavWorld::Current();
  // Written this way round, the test also refuses NaN.
  if (!w || !(maxDistance > 0)) return false;
  Vector3 found;
  if (!w->SamplePosition(position, {maxDistance, maxDistance, maxDistance}, found)) return false;
  // The search covers a box, whose corners lie farther out than maxDistance: with 1, a point off
  // by 0.9 in both x and z is 1.27 away and refused.
  if (Vector3::Distance(found, position) > maxDistance) return false;
  onMesh = found;
  return true;
}

void Navigation::DrawDebug(DebugLineSink& sink) {
  if (auto* w = detail::NavWorld::Current()) w->DrawDebug(sink);
}

void RegisterNavTypes() {
  TypeRegistry::Get()
      .ComponentType<NavMeshAgent>("NavMeshAgent")
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("autoBraking", &NavMeshAgent::autoBraking)
      .field("avoidancePriority", &NavMeshAgent::avoidancePriority)
      .field("updatePosition", &NavMeshAgent::updatePosition)
      .method("ResetPath", &NavMeshAgent::ResetPath);
}

// A second call does nothing. The service has to be created before the rest, since that sets what
// Current returns.
void InstallNavigation(Engine& engine) {
  if (engine.GetService<NavigationService>()) return;
  engine.AddService(std::make_unique<NavigationService>());
  // A scene already loaded gets its mesh now, and its agents join.
  if (Scene* s = engine.activeScene()) detail::NavWorld::Current()->BakeScene(*s);
  engine.ForEachObject([&](SceneObject* o) {
    for (auto& c : o->components())
      if (auto* a = dynamic_cast<NavMeshAgent*>(c.get()); a && a->isActiveAndEnabled())
        detail::NavWorld::Current()->Register(a);
  });
}

}  // namespace wv
