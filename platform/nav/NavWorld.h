#pragma once
// The Detour side of navigation (internal: only platform/nav includes this).
// Holds the scene's navigation mesh and its query object, and every enabled
// agent's path corridor.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Vector3.h"
#include "nav/NavBakeSettings.h"
#include "physics/MeshData.h"

namespace wv {

class DebugLineSink;
class NavMeshAgent;
class Scene;

namespace detail {

struct AgentState {
  dtPathCorridor corridor;
  bool placed = false;   // the corridor starts on a polygon near the agent
  bool hasPath = false;
  Vector3 requested;     // the destination as asked for
  float replanIn = 0;    // seconds until the path is planned again
  Vector3 desired, velocity;
  float remaining = 0;
  bool warnedOffMesh = false;
  AgentState() { corridor.init(256); }
};

class NavWorld {
 public:
  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;
  static NavWorld* Current();

  // Bakes (or reads from the cache) the mesh of a scene that is built but not yet
  // loaded, so that a refused bake fails the load; BakeScene then only opens it.
  // False with `error` naming the collider that spans too much or is not finite.
  bool Prepare(const Scene& scene, std::string& error);
  void BakeScene(const Scene& scene);
  // Builds the mesh from triangles (cache keyed by `name`); false when none results.
  bool Build(const MeshData& geometry, const NavBakeSettings& settings, const std::string& name);
  void Clear();
  bool hasMesh() const { return mesh_ != nullptr; }

  void Register(NavMeshAgent* a);
  void Unregister(NavMeshAgent* a);
  void Update(float dt);
  bool SetDestination(NavMeshAgent* a, Vector3 target);
  void ResetPath(NavMeshAgent* a);
  bool Warp(NavMeshAgent* a, Vector3 position);
  std::vector<Vector3> Corners(const NavMeshAgent* a) const;

  bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
  bool SamplePosition(Vector3 p, Vector3 extents, Vector3& out, dtPolyRef* ref = nullptr) const;
  void DrawDebug(DebugLineSink& sink) const;

 private:
  bool follow(NavMeshAgent* a);
  bool place(NavMeshAgent* a, Vector3 pos);
  void replan(NavMeshAgent* a);
  void steer(NavMeshAgent* a);
  void avoid();
  void resetAgents();
  bool navData(const MeshData& geometry, const NavBakeSettings& settings, const std::string& name, uint64_t hash,
               std::vector<uint8_t>& data, bool& cached, std::string& error);
  bool open(const std::vector<uint8_t>& data, const std::string& name, size_t triangles, bool cached,
            std::chrono::steady_clock::time_point began);

  struct Prepared {
    const Scene* scene = nullptr;
    std::string name;
    bool ready = false;  // data holds a mesh
    bool cached = false;
    size_t triangles = 0;
    std::vector<uint8_t> data;
  };
  Prepared prepared_;

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  std::string sceneName_;
  std::vector<NavMeshAgent*> agents_;
  bool warnedNoMesh_ = false;
};

}  // namespace detail
}  // namespace wv
