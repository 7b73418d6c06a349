#pragma once
// Scene queries and world settings of the running physics world. Queries see
// the poses of the last physics step plus every collider added since; call
// SyncTransforms() to make them see transforms moved meanwhile.
// A maxDistance of Mathf::Infinity means "as far as the world reaches".
#include <cstdint>
#include <vector>

#include "core/Project.h"
#include "math/Mathf.h"
#include "math/Vector3.h"
#include "physics/QueryTriggerInteraction.h"
#include "physics/RaycastHit.h"

namespace wv {

class Collider;
class DebugLineSink;

// One ray of a batch (Physics::RaycastMany).
struct RayQuery {
  Vector3 origin;
  Vector3 direction;
  float maxDistance = Mathf::Infinity;
};

struct Physics {
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // Whether queries report triggers when asked to use the global setting (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);

  // The closest hit along the ray, if any. A collider that contains the
  // origin is not hit.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The closest hit of each of `count` rays, as Raycast would find it, looking
  // up what lies round them all at once: much cheaper than separate casts for
  // a handful of short rays from one place (a car's obstacle rays). `hit[i]`
  // says whether ray i hit; returns how many did.
  static int RaycastMany(const RayQuery* rays, int count, RaycastHit* hits, bool* hit,
                         uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray passes into, one hit each, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                            uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A ball of `radius` swept from origin along direction: the first collider it meets.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the swept ball meets, one hit each, in the order the world
  // finds them (not sorted). Colliders the ball overlaps at its start come
  // first, with distance 0, point zero and the normal against the direction.
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance = Mathf::Infinity,
                                               uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into `results` (cleared first, its storage kept): a sweep made
  // every frame with the same vector allocates nothing once it has grown.
  static void SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& results,
                            float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside the ball.
  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius,
                                              uint32_t layerMask = LayerMask::Everything,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Contacts between two colliders; the setting ends when either leaves the world.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(Collider* a, Collider* b);
  // Changes the project's layer collision matrix.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Pushes transforms moved since the last step into the world now.
  static void SyncTransforms();
  // Colliders, contact points and wheel probes as lines.
  static void DrawDebug(DebugLineSink& sink);
};

}  // namespace wv
