/*
 * Forwards scene queries and settings to the current physics world, which is looked up anew on
 * each call and not stored here. Queries first turn the layer mask and trigger setting into one
 * filter, then hand it on with the geometry. With no world, setters do nothing and queries report
 * no hits, so callers need no check of their own. The layer collision matrix is the exception: it
 * lives in the project, so it can be read and changed with no world present.
 */
#include "physics/Physics.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "physics/PhysicsWorld.h"

namespace wv {

namespace {

// The static flag limits the message to one for the whole run, even if a world comes and goes in
// between. Getters that have a sensible fallback call Current() directly and stay silent.
detail::PhysicsWorld* world() {
  detail::PhysicsWorld* w = detail::PhysicsWorld::Current();
  static bool told = false;
  if (!w && !told) {
    Debug::LogError("Physics: no physics service is installed; queries find nothing");
    told = true;
  }
  return w;
}

// The global trigger setting is read at the time of the query, so a change applies from the next
// call on. With UseGlobal and queriesHitTriggers false, hitTriggers becomes false; Collide gives
// true whatever the global says.
detail::QueryFilter filterFor(detail::PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction q) {
  detail::QueryFilter f;
  f.layerMask = mask;
  f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
  return f;
}

}  // namespace

Vector3 Physics::gravity() {
  auto* w = detail::PhysicsWorld::Current();
  return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

// Without a world the value is dropped, not kept for later: gravity() goes on returning its
// fallback of -9.81 on y.
void Physics::SetGravity(Vector3 g) {
  if (auto* w = world()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
  auto* w = detail::PhysicsWorld::Current();
  return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool on) {
  if (auto* w = world()) w->queriesHitTriggers = on;
}

// On false, `hit` keeps whatever the caller had in it, so read it only after a true result.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  auto* w = world();
  if (!w) return false;
  return w->RayClosest(origin, direction, maxDistance, filterFor(*w, layerMask, triggers), hit);
}

// The flags are written even with no world, because callers read hit[i] for each ray. Entries of
// `hits` are left alone where the flag is false.
int Physics::RaycastMany(const RayQuery* rays, int count, RaycastHit* hits, bool* hit, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
  auto* w = world();
  if (!w) {
    for (int i = 0; i < count; ++i) hit[i] = false;
    return 0;
  }
  return w->RayClosestMany(rays, count, filterFor(*w, layerMask, triggers), hits, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  auto* w = world();
  if (!w) return {};
  return w->RayAll(origin, direction, maxDistance, filterFor(*w, layerMask, triggers));
}

// Collects all sweep hits and takes the smallest distance, since the list is unsorted. On a tie
// the first one found wins: with distances 0, 0 and 2.5 the result is the first collider
// overlapped at the start, which has no real contact point.
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> all = SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
  if (all.empty()) return false;
  hit = *std::min_element(all.begin(), all.end(),
                          [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  SphereCastAll(origin, radius, direction, out, maxDistance, layerMask, triggers);
  return out;
}

// Clearing comes before the world check, so a reused vector never shows hits of an earlier sweep
// when there is no world.
void Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& results,
                            float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  results.clear();
  if (auto* w = world()) w->SphereSweepAll(origin, radius, direction, maxDistance, filterFor(*w, layerMask, triggers), results);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  auto* w = world();
  if (!w) return {};
  return w->OverlapSphere(position, radius, filterFor(*w, layerMask, triggers));
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (auto* w = world()) w->SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
  auto* w = detail::PhysicsWorld::Current();
  return w && w->IsIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Layers are bit positions in a 32-bit mask, so 31 is the last one that fits.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Debug::LogError("Physics: IgnoreLayerCollision needs layers 0 to 31, got " + std::to_string(layerA) + " and " +
                    std::to_string(layerB));
    return;
  }
  // The matrix stores whether layers collide, hence the negation. It is changed before the refresh
  // so that the refresh runs with the new value in place. A missing world is no error here, as the
  // project setting still counts.
  Engine::Get().project().SetLayersCollide(layerA, layerB, !ignore);
  if (auto* w = detail::PhysicsWorld::Current()) w->RefreshAllPairs();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !Engine::Get().project().LayersCollide(layerA, layerB);
}

void Physics::SyncTransforms() {
  if (auto* w = world()) w->SyncTransforms();
}

void Physics::DrawDebug(DebugLineSink& sink) {
  if (auto* w = world()) w->DrawDebug(sink);
}

}  // namespace wv
