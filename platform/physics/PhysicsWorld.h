#pragma once
// The Bullet side of the physics layer (internal: only platform/physics
// includes this). One PhysicsWorld lives in the PhysicsService; it keeps a
// record per registered collider and body, builds their Bullet objects
// lazily (Flush) in registration order, steps the world, writes poses back to
// transforms and turns contact manifolds into enter / stay / exit callbacks.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/QueryTriggerInteraction.h"
#include "physics/RaycastHit.h"
#include "physics/Rigidbody.h"

namespace wv {

class DebugLineSink;
class WheelCollider;

namespace detail {

struct BodyRecord;
class WheelSolver;

// Tells the two kinds of records apart through btCollisionObject::getUserIndex().
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct ColliderRecord {
  Collider* collider = nullptr;  // null once the collider left the world
  uint64_t id = 0;               // the collider's instance id
  bool dirty = true;             // rebuild at the next Flush
  bool refused = false;          // its shape could not be built (logged)
  BodyRecord* body = nullptr;    // the body it belongs to, if any
  int childIndex = -1;           // its place in the body's compound shape
  int layer = 0;
  bool trigger = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;  // a mesh's shared edges, so bodies slide across them
  std::unique_ptr<btCollisionObject> object;  // own object: fixed geometry or a trigger
  bool inWorld = false;
  uint64_t syncedVersion = 0;  // transform version its Bullet pose was taken from
  Vector3 builtScale;
  bool badPoseLogged = false;
};

// Supplies a kinematic body's target pose to Bullet, which derives the
// body's velocity from the move.
class KinematicMotionState : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyRecord {
  Rigidbody* rb = nullptr;  // null once the body left the world
  uint64_t id = 0;
  bool dirty = true;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // a body without colliders
  std::unique_ptr<KinematicMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool hasShape = false;  // at least one collider in the compound
  std::vector<ColliderRecord*> children;  // solid colliders, in compound order
  std::vector<ColliderRecord*> triggers;  // trigger colliders that belong to it
  std::vector<WheelCollider*> wheels;
  Vector3 com;  // centre of mass in the object's space
  uint64_t syncedVersion = 0;
  // Settings the Bullet body was built or last updated with.
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  int constraints = 0;
  bool automaticCom = true;
  Vector3 customCom;
  uint32_t layers = 0;     // bits of the layers of its colliders
  uint32_t layerMask = 0;  // layers any of them collide with
  // A MovePosition / MoveRotation waiting for the next step.
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  Vector3 stepVelocity;  // linear velocity at the start of the last step
  bool badPoseLogged = false, badMassLogged = false;
};

// Filters and results of the internal queries.
struct QueryFilter {
  uint32_t layerMask = 0xFFFFFFFFu;
  bool hitTriggers = true;
  const btCollisionObject* ignoreObject = nullptr;  // e.g. a wheel's own body
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the running engine, or null without a physics service.
  static PhysicsWorld* Current();

  // Registration (components call these from OnEnable / OnDisable).
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(WheelCollider* w);
  void Unregister(WheelCollider* w);

  // Builds what changed since the last call (cheap when nothing did).
  void Flush();
  // Pushes moved transforms and changed body settings into Bullet.
  void SyncTransforms();
  void Step(float dt);
  void DispatchEvents();
  // The scene is gone: a fresh Bullet world for the next one.
  void ResetWorld();

  // Body access for Rigidbody.
  btRigidBody* BulletBody(const Rigidbody* rb);
  const BodyRecord* Record(const Rigidbody* rb) const;
  BodyRecord* Record(Rigidbody* rb);
  void MarkDirty(Rigidbody* rb);

  // Queries.
  bool RayClosest(Vector3 from, Vector3 dir, float maxDistance, const QueryFilter& f, RaycastHit& hit);
  std::vector<RaycastHit> RayAll(Vector3 from, Vector3 dir, float maxDistance, const QueryFilter& f);
  // The closest hit of each of `count` rays, finding what lies round all of them
  // in one pass over the broadphase; returns how many hit.
  int RayClosestMany(const RayQuery* rays, int count, const QueryFilter& f, RaycastHit* hits, bool* hit);
  // Fills `out` (cleared first, its storage kept): with a warm `out` a sweep allocates nothing.
  void SphereSweepAll(Vector3 from, float radius, Vector3 dir, float maxDistance, const QueryFilter& f,
                      std::vector<RaycastHit>& out);
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, const QueryFilter& f);
  // A finite stand-in for an unlimited query length from `from`.
  float Reach(Vector3 from) const;

  void SetIgnore(Collider* a, Collider* b, bool ignore);
  bool IsIgnored(const Collider* a, const Collider* b) const;
  void RefreshAllPairs();

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;

  void DrawDebug(DebugLineSink& sink);

  // Used by the Bullet callbacks.
  bool ObjectsMayInteract(const btCollisionObject* a, const btCollisionObject* b) const;
  bool CollidersInteract(const ColliderRecord* a, const ColliderRecord* b) const;
  ColliderRecord* ColliderAt(const btCollisionObject* obj, int childIndex) const;
  static BodyRecord* BodyOf(const btCollisionObject* obj);
  btDiscreteDynamicsWorld* bullet() { return world_.get(); }

 private:
  struct PairKey {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct Sample {
    PairKey key;
    ColliderRecord* a = nullptr;  // the lower id
    ColliderRecord* b = nullptr;
    Vector3 point;
    Vector3 normal;  // towards collider a
    float separation;
    float impulse;
  };
  struct Pair {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
  };
  enum class EventKind { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    Pair pair;
    size_t first = 0, count = 0;  // its samples
  };

  void createBulletWorld();
  void destroyBulletObjects();
  BodyRecord* findBody(const Component* c) const;
  void buildStandalone(ColliderRecord* rec);
  void removeStandalone(ColliderRecord* rec);
  void rebuildBody(BodyRecord* body);
  void removeBody(BodyRecord* body);
  void refresh(ColliderRecord* rec);
  bool buildShape(ColliderRecord* rec, Vector3 scale, bool asChild);
  void attach(ColliderRecord* rec, BodyRecord* body);
  void detach(ColliderRecord* rec);
  void applyBodySettings(BodyRecord* body);
  void syncBody(BodyRecord* body);
  void syncStandalone(ColliderRecord* rec);
  void writeBack(BodyRecord* body);
  void noteChildVersions(BodyRecord* body);
  void gatherContacts();
  void endPairsOf(uint64_t colliderId);
  void deliver(const Event& e, bool toA);
  Vector3 velocityOf(const ColliderRecord* rec) const;

  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> overlapFilter_;

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // registration order
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<WheelCollider*> wheels_;
  bool dirty_ = false;
  bool wheelsDirty_ = false;
  std::set<std::pair<uint64_t, uint64_t>> ignored_;

  std::vector<Sample> samples_;
  std::vector<Pair> pairs_;  // touching now, sorted by key
  std::vector<Pair> nextPairs_;
  std::vector<Event> events_;
  std::vector<std::pair<size_t, size_t>> ranges_;  // each next pair's samples
  float lastDt_ = 0.02f;

  std::unique_ptr<WheelSolver> wheelSolver_;
};

// Conversions.
inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool IsFinite(Vector3 v);
bool IsFinite(Quaternion q);

}  // namespace detail
}  // namespace wv
