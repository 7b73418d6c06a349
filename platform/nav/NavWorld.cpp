/*
 * Opens a baked mesh in Detour and moves the registered agents over it. A mesh arrives through
 * Prepare followed by BakeScene, through BakeScene alone, or through Build; navData supplies the
 * bytes, trying the cache before baking, and open turns them into a mesh and a query. Each frame
 * Update ties the agents' corridors to their objects, plans again where due, steers, applies
 * avoidance and then moves them. The agents share mesh_, query_ and filter_, and their corridors
 * hold polygon references into that mesh, so replacing it has to go through Clear.
 */
#include "nav/NavWorld.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "nav/NavMeshAgent.h"
#include "nav/NavMeshBuilder.h"
#include "nav/NavMeshCache.h"
#include "physics/Collider.h"
#include "physics/DebugLineSink.h"

namespace wv::detail {

namespace {

NavWorld* g_nav = nullptr;
// Matches the 256 polygons AgentState gives its corridor, so a full result of findPath fits when
// replan hands it over.
constexpr int kMaxPath = 256;
constexpr float kReplanSeconds = 1.0f;
constexpr float kRetargetDistance = 1.0f;  // a destination moved less than this only moves the path's end

float flatDistance(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

Vector3 fromFloats(const float* p) { return {p[0], p[1], p[2]}; }

// How far around a point a polygon is looked for.
Vector3 agentExtents(const NavMeshAgent* a) {
  // These are half sizes of the search box: radius 0.5 and height 1.8 give 2, 4, 2, while radius
  // 1.5 widens it to 3, 4, 3.
  return {std::max(2.0f, a->radius * 2), std::max(4.0f, a->height * 2), std::max(2.0f, a->radius * 2)};
}

std::string where(const NavMeshAgent* a) { return "NavMeshAgent on '" + a->gameObject()->path() + "'"; }

}  // namespace

NavWorld* NavWorld::Current() { return g_nav; }

NavWorld::NavWorld() {
  g_nav = this;
  // Detour accepts a polygon with at least one included flag and no excluded one, so a polygon
  // whose flags are zero is still passed over.
  filter_.setIncludeFlags(0xffff);
  filter_.setExcludeFlags(0);
}

NavWorld::~NavWorld() {
  // agents_ holds plain pointers, so an agent has to be unregistered before it is destroyed;
  // otherwise this loop and Update would touch freed memory.
  for (NavMeshAgent* a : agents_) a->state_.reset();
  Clear();
  if (g_nav == this) g_nav = nullptr;
}

// Leaves hasPath and requested as they are, so an agent under way plans to the same destination
// once place finds it on the next mesh. The query goes before the mesh it points to, and both free
// functions accept null.
void NavWorld::Clear() {
  resetAgents();
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
}

// With placed false, follow calls place before it uses the corridor, whose polygon references
// belong to the old mesh.
void NavWorld::resetAgents() {
  for (NavMeshAgent* a : agents_)
    if (a->state_) {
      a->state_->placed = false;
      a->state_->desired = a->state_->velocity = Vector3();
    }
}

namespace {

// The triangles of every fixed, solid, enabled collider of a static, active object under
// `root`, and which collider spans the most ground (or first has coordinates that are not
// finite), to name it when the bake is refused.
struct Geometry {
  MeshData mesh;
  const Collider* widest = nullptr;
  float widestSpan = -1;
  const Collider* notFinite = nullptr;
};

void collect(SceneObject* o, Geometry& g) {
  if (!o->activeSelf()) return;
  if (o->isStatic)
    for (auto& c : o->components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled() && !col->isTrigger) {
        size_t first = g.mesh.vertices.size();
        col->AppendWorldTriangles(g.mesh);
        // Starting from infinities, a collider without finite vertices gets a span of minus
        // infinity and can't become the widest; one of zero span still beats the initial -1.
        Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (size_t i = first; i < g.mesh.vertices.size(); ++i) {
          const Vector3& v = g.mesh.vertices[i];
          if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            if (!g.notFinite) g.notFinite = col;
            continue;
          }
          lo = Vector3::Min(lo, v);
          hi = Vector3::Max(hi, v);
        }
        float span = std::max(hi.x - lo.x, hi.z - lo.z);
        if (span > g.widestSpan) {
          g.widestSpan = span;
          g.widest = col;
        }
      }
  for (Transform* child : o->transform()->children()) collect(child->gameObject(), g);
}

}  // namespace

// Also true without a mesh, when baking is off or no triangles turn up: prepared_.scene is set but
// ready stays false, and BakeScene then just clears the old mesh. The current mesh is not touched
// here.
bool NavWorld::Prepare(const Scene& scene, std::string& error) {
  prepared_ = {};
  std::vector<std::string> problems;
  NavBakeSettings settings = NavBakeSettings::FromScene(scene.settings(), problems);
  for (auto& p : problems) Debug::LogError("Navigation: scene '" + scene.name() + "' settings: " + p);
  prepared_.scene = &scene;
  prepared_.name = scene.name();
  if (!settings.bake) return true;
  // What BakeScene would see once the scene is in: its objects and those that survive loads.
  Geometry g;
  for (SceneObject* root : scene.rootObjects()) collect(root, g);
  if (Scene* kept = Engine::Get().persistentScene())
    for (SceneObject* root : kept->rootObjects()) collect(root, g);
  if (g.mesh.triangleCount() == 0) return true;
  uint64_t hash = NavGeometryHash(g.mesh, settings);
  std::string why;
  if (!navData(g.mesh, settings, scene.name(), hash, prepared_.data, prepared_.cached, why)) {
    const Collider* blame = g.notFinite ? g.notFinite : g.widest;
    error = (blame ? "object '" + blame->gameObject()->path() + "': component '" + blame->typeInfo()->name + "': " : "") +
            "no navigation mesh can be baked: " + why;
    prepared_ = {};
    return false;
  }
  prepared_.ready = true;
  prepared_.triangles = g.mesh.triangleCount();
  return true;
}

void NavWorld::BakeScene(const Scene& scene) {
  sceneName_ = scene.name();
  warnedNoMesh_ = false;
  // The name is compared as well because another scene could later sit at the same address.
  if (prepared_.scene == &scene && prepared_.name == scene.name()) {
    // Checked and baked while the scene loaded: only the mesh is left to open.
    Prepared p = std::move(prepared_);
    // Prepared data serves one call only, so a later BakeScene of the same scene gathers the
    // colliders as they are by then.
    prepared_ = {};
    Clear();
    sceneName_ = scene.name();
    if (p.ready) open(p.data, scene.name(), p.triangles, p.cached, std::chrono::steady_clock::now());
    return;
  }
  std::vector<std::string> problems;
  NavBakeSettings settings = NavBakeSettings::FromScene(scene.settings(), problems);
  for (auto& p : problems) Debug::LogError("Navigation: scene '" + scene.name() + "' settings: " + p);
  if (!settings.bake) {
    Clear();
    return;
  }
  // Fixed, solid, enabled colliders of static objects.
  MeshData geometry;
  Engine::Get().ForEachObject([&](SceneObject* o) {
    if (!o->isStatic) return;
    for (auto& c : o->components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled() && !col->isTrigger)
        col->AppendWorldTriangles(geometry);
  });
  if (geometry.triangleCount() == 0) {
    Clear();
    return;
  }
  Build(geometry, settings, scene.name());
}

// Sets `cached` to tell the caller where the data came from. Failing to save only logs a warning,
// since the data in memory can still be opened.
bool NavWorld::navData(const MeshData& geometry, const NavBakeSettings& settings, const std::string& name,
                       uint64_t hash, std::vector<uint8_t>& data, bool& cached, std::string& error) {
  std::string path = NavCachePath(name, hash);
  std::string cacheError;
  cached = LoadNavCache(path, hash, data, cacheError);
  if (!cached && !cacheError.empty())
    Debug::LogWarning("Navigation: the cached navigation mesh of '" + name + "' is unusable (" + cacheError +
                      "); baking it again");
  if (cached) return true;
  if (!BuildNavMeshData(geometry, settings, data, error)) return false;
  std::string saveError;
  if (!SaveNavCache(name, hash, data, saveError))
    Debug::LogWarning("Navigation: the navigation mesh of '" + name + "' could not be cached: " + saveError);
  return true;
}

bool NavWorld::Build(const MeshData& geometry, const NavBakeSettings& settings, const std::string& name) {
  // Cleared before anything can fail, so a refused bake leaves no mesh rather than an outdated
  // one.
  Clear();
  sceneName_ = name;
  auto began = std::chrono::steady_clock::now();
  std::vector<uint8_t> data;
  std::string error;
  bool cached = false;
  if (!navData(geometry, settings, name, NavGeometryHash(geometry, settings), data, cached, error)) {
    Debug::LogError("Navigation: no navigation mesh for '" + name + "': " + error);
    return false;
  }
  return open(data, name, geometry.triangleCount(), cached, began);
}

bool NavWorld::open(const std::vector<uint8_t>& data, const std::string& name, size_t triangles, bool cached,
                    std::chrono::steady_clock::time_point began) {
  // Detour takes the data over.
  auto* owned = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  std::memcpy(owned, data.data(), data.size());
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  bool ok = mesh_ && query_;
  // Only a successful init hands the buffer to the mesh, which DT_TILE_FREE_DATA tells to free it;
  // otherwise it is freed below.
  if (ok && dtStatusFailed(mesh_->init(owned, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) ok = false;
  else if (ok) owned = nullptr;  // the mesh owns it now
  if (owned) dtFree(owned);
  if (ok && dtStatusFailed(query_->init(mesh_, 4096))) ok = false;
  if (!ok) {
    Debug::LogError("Navigation: the navigation mesh of '" + name + "' could not be opened");
    Clear();
    return false;
  }
  float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - began).count();
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
  int polys = tile && tile->header ? tile->header->polyCount : 0;
  Debug::Log("Navigation: " + std::string(cached ? "loaded" : "baked") + " the navigation mesh of '" + name + "' (" +
             std::to_string(triangles) + " triangles, " + std::to_string(polys) + " polygons) in " +
             ToText(ms) + " ms");
  return true;
}

// ---------------------------------------------------------------- agents

void NavWorld::Register(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  a->state_ = std::make_unique<AgentState>();
  agents_.push_back(a);
}

void NavWorld::Unregister(NavMeshAgent* a) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
  a->state_.reset();
}

// A search that finds nothing still succeeds in Detour with a zero reference, hence the second
// check. On false, `out` and `refOut` keep their old values.
bool NavWorld::SamplePosition(Vector3 p, Vector3 extents, Vector3& out, dtPolyRef* refOut) const {
  if (!query_) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &extents.x, &filter_, &ref, nearest)) || !ref) return false;
  out = fromFloats(nearest);
  if (refOut) *refOut = ref;
  return true;
}

// Restarts the corridor at the nearest mesh point without moving the object. The flag limits the
// warning to once until the agent is found on the mesh again; a path already asked for is planned
// anew, since reset drops the old corridor.
bool NavWorld::place(NavMeshAgent* a, Vector3 pos) {
  AgentState& s = *a->state_;
  Vector3 onMesh;
  dtPolyRef ref = 0;
  if (!SamplePosition(pos, agentExtents(a), onMesh, &ref)) {
    if (!s.warnedOffMesh) Debug::LogWarning("Navigation: " + where(a) + " is not near the navigation mesh");
    s.warnedOffMesh = true;
    s.placed = false;
    return false;
  }
  s.warnedOffMesh = false;
  s.corridor.reset(ref, &onMesh.x);
  s.placed = true;
  if (s.hasPath) replan(a);
  return true;
}

// Keeps the corridor's start at the agent's object, wherever that went.
bool NavWorld::follow(NavMeshAgent* a) {
  AgentState& s = *a->state_;
  Vector3 pos = a->transform()->position();
  if (!s.placed) return place(a, pos);
  float jump = std::max(1.0f, a->radius * 2);
  // Has to be measured before movePosition, which brings the corridor towards the object and hides
  // how far it went.
  bool far = flatDistance(fromFloats(s.corridor.getPos()), pos) > jump;
  s.corridor.movePosition(&pos.x, query_, &filter_);
  // Moved off what the surface allows (through a wall, onto another level): start again there.
  if (flatDistance(fromFloats(s.corridor.getPos()), pos) > jump) return place(a, pos);
  // Moved a long way in one go: the old route may no longer be the best.
  if (far && s.hasPath) replan(a);
  return true;
}

void NavWorld::replan(NavMeshAgent* a) {
  AgentState& s = *a->state_;
  s.replanIn = kReplanSeconds;
  Vector3 end;
  dtPolyRef endRef = 0;
  // Clearing hasPath also stops the timed replanning in Update, so no route is followed until
  // SetDestination asks for one.
  if (!SamplePosition(s.requested, agentExtents(a), end, &endRef)) {
    s.hasPath = false;
    return;
  }
  dtPolyRef path[kMaxPath];
  int n = 0;
  // When the end can't be reached, or the path outgrows the buffer, Detour returns a partial path;
  // its last polygon then differs from endRef.
  query_->findPath(s.corridor.getFirstPoly(), endRef, s.corridor.getPos(), &end.x, &filter_, path, &n, kMaxPath);
  if (n == 0) {
    s.hasPath = false;
    return;
  }
  if (path[n - 1] != endRef) {
    // Out of reach: head for the nearest point of the last polygon.
    float closest[3];
    query_->closestPointOnPoly(path[n - 1], &end.x, closest, nullptr);
    end = fromFloats(closest);
  }
  s.corridor.setCorridor(&end.x, path, n);
}

// Computes only the wanted velocity and the remaining distance; Update turns the velocity into
// movement. The early returns leave the agent wanting to stand still.
void NavWorld::steer(NavMeshAgent* a) {
  AgentState& s = *a->state_;
  s.desired = Vector3();
  if (!s.hasPath || !s.placed) return;
  constexpr int kCorners = 32;
  float corners[kCorners * 3];
  unsigned char flags[kCorners];
  dtPolyRef polys[kCorners];
  int n = s.corridor.findCorners(corners, flags, polys, kCorners, query_, &filter_);
  Vector3 pos = fromFloats(s.corridor.getPos());
  if (n == 0) {
    s.remaining = 0;
    return;
  }
  // Cut corners that have come into view.
  s.corridor.optimizePathVisibility(&corners[3 * std::min(n - 1, 2)], a->radius * 30.0f, query_, &filter_);
  // The corridor may just have been shortened, so the corners found before no longer hold.
  n = s.corridor.findCorners(corners, flags, polys, kCorners, query_, &filter_);
  if (n == 0) {
    s.remaining = 0;
    return;
  }
  Vector3 target = fromFloats(corners);
  float remaining = flatDistance(pos, target);
  for (int i = 1; i < n; ++i) remaining += flatDistance(fromFloats(&corners[3 * (i - 1)]), fromFloats(&corners[3 * i]));
  // Detour flags the last corner as the end only if the route's end was among the corners found.
  // Otherwise `remaining` covers just a part, and braking or arriving on it would come too early.
  bool endInView = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
  s.remaining = remaining;
  float left = remaining - a->stoppingDistance;
  if (endInView && left <= 0.05f) return;  // arrived
  Vector3 dir = target - pos;
  dir.y = 0;
  float len = dir.magnitude();
  if (len < 1e-4f) return;
  float scale = 1;
  if (endInView && a->autoBraking && a->acceleration > 0) {
    // Speed squared over twice the acceleration is the distance needed to stop: at speed 4 and
    // acceleration 8 that is 1, so with 0.5 left the wanted speed is halved to 2.
    float brakeDistance = std::max(0.1f, a->speed * a->speed / (2 * a->acceleration));
    scale = std::clamp(left / brakeDistance, 0.0f, 1.0f);
  }
  s.desired = dir / len * (std::max(0.0f, a->speed) * scale);
}

// Agents make way for the ones at least as important as they are.
void NavWorld::avoid() {
  for (NavMeshAgent* a : agents_) {
    AgentState& s = *a->state_;
    if (!s.hasPath || !s.placed) continue;
    Vector3 pos = fromFloats(s.corridor.getPos());
    Vector3 push;
    for (NavMeshAgent* b : agents_) {
      // A lower number is more important. Agents with equal numbers push each other, while one
      // with a higher number is ignored.
      if (b == a || !b->state_->placed || b->avoidancePriority > a->avoidancePriority) continue;
      Vector3 d = pos - fromFloats(b->state_->corridor.getPos());
      d.y = 0;
      float dist = d.magnitude();
      float range = (a->radius + b->radius) * 2;
      if (dist >= range || dist < 1e-4f) continue;
      // With radii of 0.5 the range is 2; at distance 1 the push is 2 * (2 - 1) / 2 = 1, which is
      // the agent's full speed away from the other.
      push += d / dist * (2 * (range - dist) / range);
    }
    if (push.sqrMagnitude() == 0) continue;
    s.desired = Vector3::ClampMagnitude(s.desired + push * a->speed, std::max(0.0f, a->speed));
  }
}

// Steering, avoidance and movement are separate passes so that avoid sees the agents' positions
// from before any of them is moved here, whatever their order in agents_.
void NavWorld::Update(float dt) {
  if (!mesh_) return;
  for (NavMeshAgent* a : agents_) {
    AgentState& s = *a->state_;
    if (!follow(a)) {
      s.desired = s.velocity = Vector3();
      continue;
    }
    if (s.hasPath) {
      s.replanIn -= dt;
      if (s.replanIn <= 0 || !s.corridor.isValid(16, query_, &filter_)) replan(a);
    }
    steer(a);
  }
  avoid();
  for (NavMeshAgent* a : agents_) {
    AgentState& s = *a->state_;
    if (!s.placed) continue;
    s.velocity = Vector3::MoveTowards(s.velocity, s.desired, std::max(0.0f, a->acceleration) * dt);
    // With updatePosition off the velocity is still worked out, but the object is not moved here;
    // follow picks up wherever it is on the next Update.
    if (a->updatePosition && s.velocity.sqrMagnitude() > 0 && dt > 0) {
      Vector3 next = fromFloats(s.corridor.getPos()) + s.velocity * dt;
      s.corridor.movePosition(&next.x, query_, &filter_);
      // The corridor's own position is used, not `next`, since movePosition stops it at the edges
      // of the mesh.
      a->transform()->SetPosition(fromFloats(s.corridor.getPos()));
    }
  }
}

// If the target is not finite or not near the mesh, the result is false and an earlier path stays
// in force. True may also mean a partial route, as replan settles for the nearest point of the
// last polygon reached.
bool NavWorld::SetDestination(NavMeshAgent* a, Vector3 target) {
  if (!a->state_) return false;
  if (!mesh_) {
    if (!warnedNoMesh_)
      Debug::LogWarning("Navigation: scene '" + sceneName_ + "' has no navigation mesh; " + where(a) + " cannot plan");
    warnedNoMesh_ = true;
    return false;
  }
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  if (!follow(a)) return false;
  AgentState& s = *a->state_;
  Vector3 end;
  if (!SamplePosition(target, agentExtents(a), end)) return false;
  // A target that creeps 0.3 at a time only drags the corridor's end along; replanIn is left
  // running, so Update still plans the route again when it expires.
  if (s.hasPath && Vector3::Distance(target, s.requested) <= kRetargetDistance &&
      s.corridor.isValid(16, query_, &filter_)) {
    s.corridor.moveTargetPosition(&end.x, query_, &filter_);
    s.requested = target;
  } else {
    s.requested = target;
    s.hasPath = true;
    replan(a);
  }
  steer(a);
  return s.hasPath;
}

// Velocity is kept, so Update slows the agent at its acceleration rather than stopping it dead.
void NavWorld::ResetPath(NavMeshAgent* a) {
  if (!a->state_) return;
  a->state_->hasPath = false;
  a->state_->desired = Vector3();
  a->state_->remaining = 0;
}

// The object moves even if no mesh lies near the target; the result is then false and follow tries
// again on the next Update.
bool NavWorld::Warp(NavMeshAgent* a, Vector3 position) {
  if (!a->state_ || !mesh_) return false;
  a->transform()->SetPosition(position);
  a->state_->velocity = Vector3();
  return place(a, position);
}

std::vector<Vector3> NavWorld::Corners(const NavMeshAgent* a) const {
  std::vector<Vector3> out;
  if (!a->state_ || !a->state_->hasPath || !a->state_->placed) return out;
  float corners[8 * 3];
  unsigned char flags[8];
  dtPolyRef polys[8];
  int n = a->state_->corridor.findCorners(corners, flags, polys, 8, query_, &filter_);
  for (int i = 0; i < n; ++i) out.push_back(fromFloats(&corners[3 * i]));
  return out;
}

bool NavWorld::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
  corners.clear();
  Vector3 a, b;
  dtPolyRef ra = 0, rb = 0;
  Vector3 ext{2, 4, 2};
  if (!SamplePosition(from, ext, a, &ra) || !SamplePosition(to, ext, b, &rb)) return false;
  dtPolyRef path[kMaxPath];
  int n = 0;
  if (dtStatusFailed(query_->findPath(ra, rb, &a.x, &b.x, &filter_, path, &n, kMaxPath)) || n == 0) return false;
  // Unlike in replan, a partial path counts as a failure here.
  if (path[n - 1] != rb) return false;  // no way there
  float straight[kMaxPath * 3];
  int m = 0;
  query_->findStraightPath(&a.x, &b.x, path, n, straight, nullptr, nullptr, &m, kMaxPath);
  for (int i = 0; i < m; ++i) corners.push_back(fromFloats(&straight[3 * i]));
  return !corners.empty();
}

void NavWorld::DrawDebug(DebugLineSink& sink) const {
  if (mesh_) {
    const dtNavMesh* nav = mesh_;
    Color edge{0.0f, 0.75f, 1.0f, 1.0f};
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
      const dtMeshTile* tile = nav->getTile(t);
      if (!tile || !tile->header) continue;
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        for (int v = 0; v < poly.vertCount; ++v) {
          // The modulo joins the last vertex back to the first; an edge shared by two polygons is
          // drawn by both.
          const float* a = &tile->verts[poly.verts[v] * 3];
          const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
          sink.Line(fromFloats(a), fromFloats(b), edge);
        }
      }
    }
  }
  for (NavMeshAgent* agent : agents_) {
    std::vector<Vector3> corners = Corners(agent);
    Vector3 from = agent->transform()->position();
    for (Vector3 c : corners) {
      sink.Line(from, c, Color::yellow());
      from = c;
    }
  }
}

}  // namespace wv::detail
