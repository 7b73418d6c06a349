#pragma once
// The navigation service: when a scene loads it bakes a navigation mesh from
// the scene's static, solid colliders (or reads it from the cache in the
// persistent data folder), and at the end of every frame it moves the agents.
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "math/Vector3.h"

namespace wv {

class DebugLineSink;
namespace detail {
class NavWorld;
}

class NavigationService : public EngineService {
 public:
  NavigationService();
  ~NavigationService() override;
  bool CheckScene(Scene& scene, std::string& error) override;
  void OnSceneLoaded(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;
  void OnEndOfFrame() override;

 private:
  std::unique_ptr<detail::NavWorld> world_;
};

struct Navigation {
  // Bakes the active scene's mesh again (for geometry made in code).
  static void Rebuild();
  static bool hasNavMesh();
  // The turns of the shortest path; false when either end is off the mesh.
  static bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
  // The nearest point on the mesh within maxDistance.
  static bool SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh);
  // The mesh's edges and the agents' paths as lines.
  static void DrawDebug(DebugLineSink& sink);
};

void RegisterNavTypes();
void InstallNavigation(Engine& engine);

}  // namespace wv
