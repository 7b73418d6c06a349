// Ray casts, sphere sweeps and overlap tests on the Bullet world, filtered by
// layer, trigger setting and (per collider) inside bodies.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "physics/PhysicsWorld.h"
#include "physics/RayShapes.h"

namespace wv::detail {

namespace {

// The coarse filter, per Bullet object. A body can hold colliders on several layers, so passing
// here only means that one of them may match; colliderPasses() decides for the single collider
// afterwards.
bool objectPasses(const btCollisionObject* obj, const QueryFilter& f) {
  if (obj == f.ignoreObject) return false;
  if (obj->getUserIndex() == kColliderObject) {
    auto* rec = static_cast<const ColliderRecord*>(obj->getUserPointer());
    if (!rec->collider || (rec->trigger && !f.hitTriggers)) return false;
    // A collider with an object of its own can still belong to the ignored body, so the owner is
    // compared as well as the object itself.
    if (f.ignoreObject && rec->body && rec->body->body.get() == f.ignoreObject) return false;
    // A collider on layer 8 passes when bit 8 (value 256) is set in the mask.
    return (f.layerMask & (1u << rec->layer)) != 0;
  }
  if (obj->getUserIndex() == kBodyObject) {
    auto* body = static_cast<const BodyRecord*>(obj->getUserPointer());
    return body->rb && body->hasShape && (f.layerMask & body->layers) != 0;
  }
  return false;
}

// Accepts null, so the result of a failed collider lookup can be passed in directly.
bool colliderPasses(const ColliderRecord* rec, const QueryFilter& f) {
  return rec && rec->collider && (f.layerMask & (1u << rec->layer)) && (!rec->trigger || f.hitTriggers);
}

// Solid primitives are tested exactly here, while Bullet walks its tree;
// triangle meshes go on to Bullet's own (exact) triangle test.
struct RayCallback : btCollisionWorld::RayResultCallback {
  // World and filter are held by reference and must outlive the callback. `dir` must have unit
  // length, so that distances along the ray can be divided by `length` to give fractions.
  RayCallback(const PhysicsWorld& w, const QueryFilter& f, bool all, Vector3 from, Vector3 dir, float length)
      : world(w), filter(f), collectAll(all), from(from), dir(dir), length(length) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // meshes are hit from the side they face
  }
  const PhysicsWorld& world;
  const QueryFilter& filter;
  bool collectAll;
  Vector3 from, dir;
  float length;
  struct Hit {
    ColliderRecord* rec;
    float fraction;
    btVector3 normal;
  };
  // Mutable because needsCollision() is const in Bullet's interface, yet records the hits on
  // primitives.
  mutable std::vector<Hit> hits;  // closest: one entry; all: one per collider

  // Both the exact tests and Bullet's triangle results end here, so their fractions must use the
  // same scale, 0 at the start and 1 at the end of the ray. The comparison is strict: of two equal
  // hits the first one found stays.
  void record(ColliderRecord* rec, float fraction, const btVector3& normal) const {
    if (!collectAll) {
      if (hits.empty() || fraction < hits[0].fraction) hits.assign(1, {rec, fraction, normal});
      return;
    }
    for (Hit& h : hits)
      if (h.rec == rec) {
        if (fraction < h.fraction) h = {rec, fraction, normal};
        return;
      }
    hits.push_back({rec, fraction, normal});
  }

  // False when the shape is not a primitive (Bullet tests it then).
  bool testPrimitive(ColliderRecord* rec, const btTransform& xf) const {
    const btCollisionShape* s = rec->shape.get();
    // True means there is nothing left for Bullet to test, which also holds for a collider without
    // a shape.
    if (!s) return true;
    // The ray is moved into the shape's space, where the primitive is centred and aligned with the
    // axes. The direction gets the rotation only. Bullet transforms carry no scale, so distances
    // found there hold in the world too.
    btTransform inv = xf.inverse();
    Vector3 o = FromBt(inv * ToBt(from));
    Vector3 d = FromBt(inv.getBasis() * ToBt(dir));
    RayShapeHit h;
    bool hit = false;
    switch (s->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        hit = RayBox(o, d, length, FromBt(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()), h);
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        hit = RaySphere(o, d, length, static_cast<const btSphereShape*>(s)->getRadius(), h);
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* c = static_cast<const btCapsuleShape*>(s);
        hit = RayCapsule(o, d, length, c->getRadius(), c->getHalfHeight(), c->getUpAxis(), h);
        break;
      }
      default: return false;
    }
    // Turned into a fraction to compare with Bullet's own: a hit 5 units along a ray of length 20
    // is recorded as 0.25. The normal is rotated back to world space.
    if (hit) record(rec, h.distance / length, xf.getBasis() * ToBt(h.normal));
    return true;
  }

  // More than a filter: primitives are tested and recorded right here, and the return value only
  // says whether Bullet must still test the object. It is true just for a collider object whose
  // shape is not one of the handled primitives.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!objectPasses(obj, filter)) return false;
    if (obj->getUserIndex() == kColliderObject) {
      auto* rec = static_cast<ColliderRecord*>(obj->getUserPointer());
      return !testPrimitive(rec, obj->getWorldTransform());
    }
    auto* body = static_cast<const BodyRecord*>(obj->getUserPointer());
    // The body passed on its combined layers, so each child is filtered again. A child's place in
    // the world is the body's transform times its transform in the compound; a negative childIndex
    // means it has no slot there.
    for (ColliderRecord* c : body->children)
      if (c->childIndex >= 0 && colliderPasses(c, filter))
        testPrimitive(c, obj->getWorldTransform() * body->compound->getChildTransform(c->childIndex));
    return false;
  }
  // Returning m_closestHitFraction unchanged keeps Bullet from shortening the ray, so farther hits
  // are still reported and record() does the choosing. Collecting all hits depends on this.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet passes the triangle or child index in the same field; -1 stands for no shape
    // information.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = world.ColliderAt(r.m_collisionObject, child);
    if (!colliderPasses(rec, filter)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    record(rec, r.m_hitFraction, n);
    return m_closestHitFraction;
  }
};

struct SweepHit {
  ColliderRecord* rec;
  float fraction;
  btVector3 point, normal;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  using Hit = SweepHit;
  // The caller lends the storage. Clearing it keeps its capacity, so repeated sweeps can reuse the
  // memory.
  SweepCallback(const PhysicsWorld& w, const QueryFilter& f, std::vector<Hit>& store)
      : world(w), filter(f), hits(store) {
    hits.clear();
  }
  const PhysicsWorld& world;
  const QueryFilter& filter;
  std::vector<Hit>& hits;  // one per collider, in the order found

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
  }
  // As with rays, the fraction is returned unchanged so that the sweep goes on past the first
  // collider. A collider may be reported several times, for instance once per triangle; the
  // earliest contact replaces the entry in place, so the order of first discovery stays.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* rec = world.ColliderAt(r.m_hitCollisionObject, child);
    if (!colliderPasses(rec, filter)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    for (Hit& h : hits)
      if (h.rec == rec) {
        if (r.m_hitFraction < h.fraction) h = {rec, r.m_hitFraction, r.m_hitPointLocal, n};
        return m_closestHitFraction;
      }
    hits.push_back({rec, r.m_hitFraction, r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

// Collects each collider that touches the probe once, though Bullet calls back for every contact
// point.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* p, const QueryFilter& f, std::vector<ColliderRecord*>& store)
      : probe(p), filter(f), found(store) {
    found.clear();
  }
  const btCollisionObject* probe;
  const QueryFilter& filter;
  std::vector<ColliderRecord*>& found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet may put the probe on either side of the pair, so the other side has to be worked out.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    // Within a compound the wrapper carries the child shape, whose user pointer names the exact
    // collider. If the shape has none, a collider object can still supply its own record.
    auto* rec = static_cast<ColliderRecord*>(other->getCollisionShape()->getUserPointer());
    if (!rec && other->getCollisionObject()->getUserIndex() == kColliderObject)
      rec = static_cast<ColliderRecord*>(other->getCollisionObject()->getUserPointer());
    if (colliderPasses(rec, filter) && std::find(found.begin(), found.end(), rec) == found.end()) found.push_back(rec);
    return 0;
  }
};

RaycastHit toHit(const ColliderRecord* rec, float distance, Vector3 point, btVector3 normal) {
  RaycastHit h;
  h.collider = rec->collider;
  h.distance = distance;
  h.point = point;
  // A zero normal cannot be normalised and is passed on as a zero vector.
  h.normal = normal.length2() > 0 ? FromBt(normal.normalized()) : Vector3();
  return h;
}

}  // namespace

// A finite ray length that covers the whole world: the distance to the farthest corner of the
// broadphase bounds plus 1, at most 1e7. From the centre of a box reaching 10 units each way, the
// corners lie about 17.32 away, giving 18.32.
float PhysicsWorld::Reach(Vector3 from) const {
  btVector3 mn, mx;
  broadphase_->getBroadphaseAabb(mn, mx);
  float far = 0;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose min or max per axis; i = 5 takes max x, min y and max z.
    btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(), (i & 4) ? mx.z() : mn.z());
    far = std::max(far, (corner - ToBt(from)).length());
  }
  return std::isfinite(far) ? std::min(far + 1.0f, 1e7f) : 1e7f;
}

bool PhysicsWorld::RayClosest(Vector3 from, Vector3 dir, float maxDistance, const QueryFilter& f, RaycastHit& hit) {
  Flush();
  // Written as !(x > 0) so that NaN is refused along with zero and negative distances. Directions
  // shorter than about 1e-6 are refused too, as they cannot be normalised reliably.
  if (!(maxDistance > 0) || !IsFinite(from) || !IsFinite(dir) || dir.sqrMagnitude() < 1e-12f) return false;
  Vector3 d = dir.normalized();
  // Bullet needs a finite end point. Reach() reads the broadphase bounds, so it must come after
  // Flush().
  float len = std::isfinite(maxDistance) ? maxDistance : Reach(from);
  RayCallback cb(*this, f, false, from, d, len);
  world_->rayTest(ToBt(from), ToBt(from + d * len), cb);
  if (cb.hits.empty()) return false;
  const auto& h = cb.hits.front();
  float dist = h.fraction * len;
  hit = toHit(h.rec, dist, from + d * dist, h.normal);
  return true;
}

namespace {

// Every object whose broadphase box meets the given box and that the filter lets through.
struct CollectObjects : btBroadphaseAabbCallback {
  explicit CollectObjects(const QueryFilter& f) : filter(f) {}
  const QueryFilter& filter;
  std::vector<btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (objectPasses(obj, filter)) found.push_back(obj);
    return true;
  }
};

// Whether the segment a..b passes through the box (slab test).
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
  // t0 to t1 is the part of the segment inside all slabs so far, starting as the whole segment.
  // Going from x = 0 to 10 through a slab from 4 to 6 leaves 0.4 to 0.6. A segment that starts
  // inside the box keeps t0 = 0 and counts as meeting it.
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    float d = b[k] - a[k];
    // Parallel to this slab: dividing would blow up, and the segment is either within it for its
    // whole length or not at all.
    if (std::fabs(d) < 1e-9f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float u = (lo[k] - a[k]) / d, v = (hi[k] - a[k]) / d;
    // A segment running in the negative direction meets the high side first.
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// One broadphase lookup with a box around all valid rays gives a shared candidate list, and each
// ray is then tested against that list alone. This pays off when the rays lie close together; rays
// far apart make the box, and so the list, large.
int PhysicsWorld::RayClosestMany(const RayQuery* rays, int count, const QueryFilter& f, RaycastHit* hits, bool* hit) {
  Flush();
  struct Segment {
    Vector3 from, dir;
    float len;
    bool valid;
  };
  std::vector<Segment> segs(static_cast<size_t>(std::max(count, 0)));
  // The box starts inside out, so the first end point sets both corners.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const RayQuery& r = rays[i];
    Segment& s = segs[static_cast<size_t>(i)];
    // Cleared before the validity check, so a refused ray also reads as a miss and does not stop
    // the others.
    hit[i] = false;
    s.valid = r.maxDistance > 0 && IsFinite(r.origin) && IsFinite(r.direction) && r.direction.sqrMagnitude() >= 1e-12f;
    if (!s.valid) continue;
    s.from = r.origin;
    s.dir = r.direction.normalized();
    s.len = std::isfinite(r.maxDistance) ? r.maxDistance : Reach(r.origin);
    btVector3 a = ToBt(s.from), b = ToBt(s.from + s.dir * s.len);
    lo.setMin(a);
    lo.setMin(b);
    hi.setMax(a);
    hi.setMax(b);
    any = true;
  }
  if (!any) return 0;
  // Objects are filtered once while collecting; needsCollision() repeats the check per ray and
  // goes on to the colliders inside bodies.
  CollectObjects near(f);
  broadphase_->aabbTest(lo, hi, near);
  int hitCount = 0;
  for (int i = 0; i < count; ++i) {
    const Segment& s = segs[static_cast<size_t>(i)];
    if (!s.valid) continue;
    RayCallback cb(*this, f, false, s.from, s.dir, s.len);
    btVector3 a = ToBt(s.from), b = ToBt(s.from + s.dir * s.len);
    btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    for (btCollisionObject* obj : near.found) {
      btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
      // The shared box also holds objects that lie near other rays only; this cheap test drops
      // them before any shape is looked at.
      if (!proxy || !SegmentMeetsBox(a, b, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
      // As the world's own ray test does it: primitives exactly, the rest by Bullet.
      if (cb.needsCollision(proxy))
        btCollisionWorld::rayTestSingle(ta, tb, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb);
    }
    if (cb.hits.empty()) continue;
    const auto& h = cb.hits.front();
    float dist = h.fraction * s.len;
    // The point is rebuilt from the distance along the ray, so it always lies on the ray.
    hits[i] = toHit(h.rec, dist, s.from + s.dir * dist, h.normal);
    hit[i] = true;
    ++hitCount;
  }
  return hitCount;
}

// The collecting mode keeps one entry per collider, its nearest hit, so a mesh crossed twice
// appears once. Entries come in the order found and are sorted only at the end; equal distances
// keep that order.
std::vector<RaycastHit> PhysicsWorld::RayAll(Vector3 from, Vector3 dir, float maxDistance, const QueryFilter& f) {
  Flush();
  std::vector<RaycastHit> out;
  if (!(maxDistance > 0) || !IsFinite(from) || !IsFinite(dir) || dir.sqrMagnitude() < 1e-12f) return out;
  Vector3 d = dir.normalized();
  float len = std::isfinite(maxDistance) ? maxDistance : Reach(from);
  RayCallback cb(*this, f, true, from, d, len);
  world_->rayTest(ToBt(from), ToBt(from + d * len), cb);
  for (const auto& h : cb.hits) {
    float dist = h.fraction * len;
    out.push_back(toHit(h.rec, dist, from + d * dist, h.normal));
  }
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

// Works in two stages: a contact test at the start position, then the sweep. Colliders already
// overlapped go in first with a fixed normal, and the sweep adds only those not yet listed.
void PhysicsWorld::SphereSweepAll(Vector3 from, float radius, Vector3 dir, float maxDistance, const QueryFilter& f,
                                  std::vector<RaycastHit>& out) {
  Flush();
  out.clear();
  if (!(maxDistance > 0) || !(radius > 0) || !std::isfinite(radius) || !IsFinite(from) || !IsFinite(dir) ||
      dir.sqrMagnitude() < 1e-12f)
    return;
  Vector3 d = dir.normalized();
  // The radius is added so that an endless sweep carries the whole ball past the world's bounds.
  float len = std::isfinite(maxDistance) ? maxDistance : Reach(from) + radius;

  // What the ball overlaps where it starts.
  btSphereShape ball(radius);
  // The probe is never added to the world; it only lends the contact test a shape and a position.
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(from)));
  // Scratch kept between sweeps (queries run on the main thread only).
  static std::vector<ColliderRecord*> overlapping;
  // Both callbacks hold references to these vectors and clear them when constructed, so contents
  // never carry over from one sweep to the next.
  static std::vector<SweepHit> swept;
  OverlapCallback start(&probe, f, overlapping);
  world_->contactTest(&probe, start);
  for (ColliderRecord* rec : start.found) {
    RaycastHit h;
    h.collider = rec->collider;
    // Distance and point keep their defaults, since a ball that starts in contact has no point of
    // first touch.
    h.normal = -d;
    out.push_back(h);
  }

  SweepCallback cb(*this, f, swept);
  btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(from + d * len));
  world_->convexSweepTest(&ball, a, b, cb);
  for (const auto& h : cb.hits) {
    // The sweep can report a collider overlapped at the start again; skipping it keeps one hit per
    // collider.
    if (std::find(start.found.begin(), start.found.end(), h.rec) != start.found.end()) continue;
    // The distance is how far the ball's centre has travelled, not how far away the contact point
    // is: fraction 0.5 of a sweep of 8 gives 4.
    out.push_back(toHit(h.rec, h.fraction * len, FromBt(h.point), h.normal));
  }
}

// A radius that is zero, negative, NaN or infinite, or a centre that is not finite, gives an empty
// list. Colliders come in the order Bullet reports them, each once.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, const QueryFilter& f) {
  Flush();
  std::vector<Collider*> out;
  if (!(radius > 0) || !std::isfinite(radius) || !IsFinite(center)) return out;
  btSphereShape ball(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  std::vector<ColliderRecord*> found;
  OverlapCallback cb(&probe, f, found);
  world_->contactTest(&probe, cb);
  for (ColliderRecord* rec : cb.found) out.push_back(rec->collider);
  return out;
}

}  // namespace wv::detail
