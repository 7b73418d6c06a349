/*
 * Keeps a Bullet world matched to the registered colliders, rigid bodies and wheels. Registering
 * creates records and raises dirty flags; Flush does the building, giving each changed collider to
 * the nearest Rigidbody above it, then making one compound per body and separate objects for
 * triggers and fixed colliders. Bullet holds raw pointers to shapes and records, so objects leave
 * its world before what they point to is freed. The filter hooks reach the world through one
 * global and decide in two stages, first for whole objects and then for single colliders.
 */
#include "physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "physics/WheelCollider.h"
#include "physics/WheelSolver.h"

namespace wv::detail {

namespace {

// Bullet's hooks are plain function pointers without a context argument, so they find the world
// here. The world constructed last takes the slot.
PhysicsWorld* g_world = nullptr;

// Shapes of colliders carry their record; query shapes carry nothing.
const ColliderRecord* recordOfShape(const btCollisionShape* s) {
  // buildShape sets this pointer. A body's compound and its placeholder sphere are left without
  // one and give null.
  return s ? static_cast<const ColliderRecord*>(s->getUserPointer()) : nullptr;
}

// A child of a compound is identified by its own shape. In a mesh contact Bullet may present a
// temporary triangle that carries no record, so the collision object is asked next.
const ColliderRecord* recordOfWrapper(const btCollisionObjectWrapper* w) {
  if (const ColliderRecord* r = recordOfShape(w->getCollisionShape())) return r;
  const btCollisionObject* o = w->getCollisionObject();
  if (o->getUserIndex() == kColliderObject) return static_cast<const ColliderRecord*>(o->getUserPointer());
  return nullptr;
}

// Per-collider filtering inside a body: layers and ignored pairs.
bool childShapePair(const btCollisionShape* a, const btCollisionShape* b) {
  // The broadphase judges a body by the merged layers of its colliders, so pairs that should not
  // meet can get this far. A shape without a record is let through.
  const ColliderRecord* ra = recordOfShape(a);
  const ColliderRecord* rb = recordOfShape(b);
  if (!g_world || !ra || !rb) return true;
  return g_world->CollidersInteract(ra, rb);
}

// Contact friction and bounce from the two colliders' materials. A contact with a
// triangle mesh takes the face's normal where the triangle meets its neighbours
// smoothly; otherwise a body sliding over a curved mesh catches on the edges.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                  const btCollisionObjectWrapper* w1, int part1, int index1) {
  // Each call does nothing unless its first object is the mesh.
  btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
  const ColliderRecord* a = recordOfWrapper(w0);
  const ColliderRecord* b = recordOfWrapper(w1);
  if (a && b && a->collider && b->collider) {
    // Materials are read as the contact point is added, so an edited material reaches new contacts
    // without a rebuild.
    cp.m_combinedFriction = PhysicMaterial::CombineFriction(a->collider->material, b->collider->material);
    cp.m_combinedRestitution = PhysicMaterial::CombineBounciness(a->collider->material, b->collider->material);
  }
  return true;
}

// Bullet asks this when an overlapping pair is formed, not in every step. After a change of rules
// the objects have to be added again for the question to be repeated, which is what
// RefreshAllPairs arranges.
class OverlapFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!g_world) return true;
    return g_world->ObjectsMayInteract(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                       static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

std::string describeComponent(const Component* c) {
  std::string type = c->typeInfo() ? c->typeInfo()->name : "Collider";
  return type + " on '" + (c->gameObject() ? c->gameObject()->path() : std::string("?")) + "'";
}

// Gives a pair one key whichever way round it comes: (7, 3) and (3, 7) both become (3, 7). Every
// insert into and lookup in ignored_ relies on this.
std::pair<uint64_t, uint64_t> ordered(uint64_t a, uint64_t b) { return a < b ? std::pair(a, b) : std::pair(b, a); }

std::string vecText(Vector3 v) { return "(" + ToText(v.x) + ", " + ToText(v.y) + ", " + ToText(v.z) + ")"; }

// Serves as the weight of each collider in the automatic centre of mass.
float shapeVolume(const btCollisionShape* s) {
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(s)->getRadius();
      return 4.0f / 3.0f * Mathf::PI * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(s);
      // Bullet's half height covers the cylinder without its caps. Radius 0.5 and h = 1 give about
      // 0.785 for the cylinder plus 0.524 for the two caps, 1.309 in all.
      float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
      return Mathf::PI * r * r * h + 4.0f / 3.0f * Mathf::PI * r * r * r;
    }
    default: return 0;
  }
}

}  // namespace

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A quaternion of almost no length is rejected as well, because callers normalize the rotation
// after this check and that would divide by nearly zero.
bool IsFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f;
}

PhysicsWorld* PhysicsWorld::Current() { return g_world; }

PhysicsWorld::PhysicsWorld() {
  g_world = this;
  gCompoundChildShapePairCallback = &childShapePair;
  gCompoundCompoundChildShapePairCallback = &childShapePair;
  gContactAddedCallback = &contactAdded;
  // Has to exist before createBulletWorld, which hands it to the pair cache.
  overlapFilter_ = std::make_unique<OverlapFilter>();
  wheelSolver_ = std::make_unique<WheelSolver>(*this);
  createBulletWorld();
}

// Bullet objects go while the world they sit in still exists. Components may outlive this world,
// so their record pointers are cleared before the records are freed. The hooks are released only
// if no newer world has taken them over.
PhysicsWorld::~PhysicsWorld() {
  destroyBulletObjects();
  for (auto& c : colliders_)
    if (c->collider) c->collider->record_ = nullptr;
  for (auto& b : bodies_)
    if (b->rb) b->rb->record_ = nullptr;
  world_.reset();
  if (g_world == this) {
    g_world = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
  }
}

void PhysicsWorld::createBulletWorld() {
  // Torn down in reverse order of creation, since the world keeps raw pointers to the solver,
  // broadphase, dispatcher and configuration.
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  // The value lives in this class, so it carries over when the Bullet world is replaced.
  world_->setGravity(ToBt(gravity_));
  // Fixed geometry that moves gets its bounds updated when it moves.
  world_->setForceUpdateAllAabbs(false);
  // A new broadphase brings a new pair cache, so the filter has to be installed again each time.
  world_->getPairCache()->setOverlapFilterCallback(overlapFilter_.get());
}

void PhysicsWorld::destroyBulletObjects() {
  // Bodies come first because their compounds refer to the collider shapes freed below. A mesh
  // shape in turn reads its triangles, so it is freed before them. The records stay and can be
  // built again.
  for (auto& b : bodies_) removeBody(b.get());
  for (auto& c : colliders_) {
    removeStandalone(c.get());
    c->rayGrid.reset();
    c->shape.reset();
    c->triangles.reset();
  }
}

void PhysicsWorld::ResetWorld() {
  // Flushing first frees the records of components that left, so the loops below mark only live
  // ones.
  Flush();
  destroyBulletObjects();
  createBulletWorld();
  for (auto& b : bodies_) b->dirty = true;
  for (auto& c : colliders_) c->dirty = true;
  dirty_ = true;
  wheelsDirty_ = true;
}

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!IsFinite(g)) {
    Debug::LogError("Physics: gravity " + vecText(g) + " is not a finite vector; it stays " + vecText(gravity_));
    return;
  }
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet's world setter passes over sleeping bodies, so each affected body is given the new
  // value here and woken. Kinematic bodies and those with gravity off are left alone.
  for (auto& b : bodies_)
    if (b->body && b->rb && b->gravity && !b->kinematic) {
      b->body->setGravity(ToBt(g));
      b->body->activate(true);
    }
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider* c) {
  // An existing record means already registered. The collider keeps a raw pointer to its record,
  // which stays valid as the vector grows because the vector holds unique_ptrs.
  if (c->record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = c;
  rec->id = c->instanceId();
  c->record_ = rec.get();
  colliders_.push_back(std::move(rec));
  dirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
  ColliderRecord* rec = c->record_;
  if (!rec) return;
  // Contacts are ended first, while the record still names its collider.
  endPairsOf(rec->id);
  // Ignored pairs go with the registration, so a collider that registers again has to have them
  // set anew.
  for (auto it = ignored_.begin(); it != ignored_.end();)
    it = (it->first == rec->id || it->second == rec->id) ? ignored_.erase(it) : std::next(it);
  removeStandalone(rec);
  if (rec->body) rec->body->dirty = true;
  // The record is only orphaned here: a body's compound may still hold its shape. Flush rebuilds
  // that body and then frees the record.
  rec->collider = nullptr;
  c->record_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->record_) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = rb;
  rec->id = rb->instanceId();
  rb->record_ = rec.get();
  bodies_.push_back(std::move(rec));
  // Colliders below it may belong to another body or be fixed until now.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
    if (c->record_) c->record_->dirty = true;
  dirty_ = true;
  wheelsDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  BodyRecord* rec = rb->record_;
  if (!rec) return;
  if (rec->body) {
    // Saves the current speeds in the component, where rebuildBody picks them up if the body
    // registers again.
    rb->velocity_ = FromBt(rec->body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(rec->body->getAngularVelocity());
  }
  for (ColliderRecord* c : rec->children) endPairsOf(c->id);
  for (ColliderRecord* c : rec->triggers) endPairsOf(c->id);
  if (rec->inWorld) {
    // Leaves the simulation now, while the Bullet body itself is kept until the next Flush
    // releases it with its compound.
    world_->removeRigidBody(rec->body.get());
    rec->inWorld = false;
  }
  for (ColliderRecord* c : rec->triggers) removeStandalone(c);
  rec->rb = nullptr;
  rb->record_ = nullptr;
  dirty_ = true;
  wheelsDirty_ = true;
}

void PhysicsWorld::Register(WheelCollider* w) {
  if (w->registered_) return;
  w->registered_ = true;
  wheels_.push_back(w);
  wheelsDirty_ = true;
}

void PhysicsWorld::Unregister(WheelCollider* w) {
  if (!w->registered_) return;
  w->registered_ = false;
  w->grounded_ = false;
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
  // Taken off the bodies' lists at once, not at the next Flush, so no list keeps a pointer to a
  // wheel that may soon be gone.
  for (auto& b : bodies_) b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), w), b->wheels.end());
  wheelsDirty_ = true;
}

// Climbs from the component's own object to the root, and the nearest registered Rigidbody wins.
// One without a record is passed over, so a body further up can take the collider.
BodyRecord* PhysicsWorld::findBody(const Component* c) const {
  for (Transform* t = c->transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->record_) return rb->record_;
  return nullptr;
}

// rec->trigger must be current, as it picks the list. Sorting by id makes the order of children
// independent of registration order: 5 goes between 3 and 9 whenever it arrives.
void PhysicsWorld::attach(ColliderRecord* rec, BodyRecord* body) {
  rec->body = body;
  auto& list = rec->trigger ? body->triggers : body->children;
  auto pos = std::lower_bound(list.begin(), list.end(), rec,
                              [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
  list.insert(pos, rec);
  body->dirty = true;
}

void PhysicsWorld::detach(ColliderRecord* rec) {
  if (!rec->body) return;
  BodyRecord* body = rec->body;
  // Both lists are searched because Flush may have changed rec->trigger since the collider was
  // attached, so the flag no longer tells which list holds it.
  body->children.erase(std::remove(body->children.begin(), body->children.end(), rec), body->children.end());
  body->triggers.erase(std::remove(body->triggers.begin(), body->triggers.end(), rec), body->triggers.end());
  body->dirty = true;
  rec->body = nullptr;
  rec->childIndex = -1;
}

BodyRecord* PhysicsWorld::Record(Rigidbody* rb) { return rb ? rb->record_ : nullptr; }
const BodyRecord* PhysicsWorld::Record(const Rigidbody* rb) const { return rb ? rb->record_ : nullptr; }

btRigidBody* PhysicsWorld::BulletBody(const Rigidbody* rb) {
  if (!rb || !rb->record_) return nullptr;
  // Pending changes are built first, as they can replace the Bullet body. The returned pointer
  // therefore holds only until the next rebuild, and it is null for a body kept out of the world.
  Flush();
  BodyRecord* rec = rb->record_;
  return rec && rec->inWorld ? rec->body.get() : nullptr;
}

void PhysicsWorld::MarkDirty(Rigidbody* rb) {
  if (rb && rb->record_) {
    rb->record_->dirty = true;
    dirty_ = true;
  }
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Flush() {
  // Returns at once with nothing pending, so callers can use it freely before touching Bullet
  // objects. The steps below depend on their order: departures, ownership, bodies, separate
  // objects, then freeing of records.
  if (!dirty_ && !wheelsDirty_) return;
  const bool rebuild = dirty_;
  // Cleared before the work, so a request raised during the rebuild is kept for the next call.
  dirty_ = false;
  if (rebuild) {
    // Bodies that left: out of Bullet first, their compounds hold child shapes.
    for (auto& b : bodies_)
      if (!b->rb) {
        removeBody(b.get());
        // Marked dirty so that the ownership pass finds them another body further up or turns them
        // into fixed geometry.
        for (ColliderRecord* c : b->children) c->body = nullptr, c->childIndex = -1, c->dirty = true;
        for (ColliderRecord* c : b->triggers) c->body = nullptr, c->dirty = true;
        b->children.clear();
        b->triggers.clear();
      }
    // Colliders that left.
    for (auto& c : colliders_)
      if (!c->collider) {
        removeStandalone(c.get());
        // Also marks the owning body dirty, so its compound is rebuilt without this shape.
        detach(c.get());
      }
    // Which body each changed collider belongs to now.
    for (auto& c : colliders_) {
      ColliderRecord* rec = c.get();
      if (!rec->collider || !rec->dirty) continue;
      // Refreshed before attach, which chooses the list by it.
      rec->trigger = rec->collider->isTrigger;
      rec->layer = rec->collider->gameObject()->layer();
      BodyRecord* target = findBody(rec->collider);
      detach(rec);
      if (target) attach(rec, target);
      if (target && !rec->trigger) {
        // A solid collider lives in its body's compound, so its separate object goes and the
        // cleared flag keeps buildStandalone from making another. A trigger stays dirty and gets
        // its own object even when it belongs to a body.
        removeStandalone(rec);
        rec->dirty = false;  // built with its body
      }
    }
    // detach and attach marked both the old and the new owner, so a collider that changes bodies
    // causes both to be rebuilt.
    for (auto& b : bodies_)
      if (b->rb && b->dirty) rebuildBody(b.get());
    for (auto& c : colliders_)
      if (c->collider && c->dirty) buildStandalone(c.get());
    // Free the records of what left.
    std::erase_if(bodies_, [](const std::unique_ptr<BodyRecord>& b) { return !b->rb; });
    // Freed last, since the compounds holding these shapes were dropped in the rebuild above.
    std::erase_if(colliders_, [](const std::unique_ptr<ColliderRecord>& c) { return !c->collider; });
  }
  if (wheelsDirty_) {
    wheelsDirty_ = false;
    // Wheel lists are made from scratch. Sorting by id gives a solving order that does not depend
    // on when the wheels registered.
    for (auto& b : bodies_) b->wheels.clear();
    for (WheelCollider* w : wheels_)
      if (BodyRecord* b = findBody(w)) b->wheels.push_back(w);
    for (auto& b : bodies_)
      std::sort(b->wheels.begin(), b->wheels.end(),
                [](const WheelCollider* x, const WheelCollider* y) { return x->instanceId() < y->instanceId(); });
  }
}

// Fills rec->shape, or leaves it null with the cause in why and returns false. The cause is logged
// once and stays quiet until a build succeeds.
bool PhysicsWorld::buildShape(ColliderRecord* rec, Vector3 scale, bool asChild) {
  // Callers have already taken the Bullet object that used the old shape out of the world. The
  // shape goes before the triangles and edge data it refers to.
  rec->rayGrid.reset();
  rec->shape.reset();
  rec->triangles.reset();
  rec->edges.reset();
  Collider* c = rec->collider;
  ShapeDesc d;
  std::string why;
  // Sizes use the absolute scale, so a mirrored axis of -2 counts as 2.
  Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  // Written as a negated comparison so that NaN counts as too small.
  auto tooSmall = [](float v) { return !(v > 1e-6f) || !std::isfinite(v); };
  if (!c->Describe(d, why)) {
    // as described
  } else if (!IsFinite(s)) {
    why = "its scale " + vecText(scale) + " is not finite";
  } else if (d.kind == ShapeDesc::Kind::Box) {
    Vector3 h = Vector3::Scale(d.halfExtents, s);
    if (tooSmall(h.x) || tooSmall(h.y) || tooSmall(h.z)) {
      why = "its scaled size " + vecText(h * 2.0f) + " is zero or not finite";
    } else {
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet's usual margin of 0.04 would swallow a thin box, so it is held to a fifth of the
      // smallest half extent: 0.05 gives 0.01, while 1 keeps 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
      rec->shape = std::move(box);
    }
  } else if (d.kind == ShapeDesc::Kind::Sphere) {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    float r = d.radius * std::max({s.x, s.y, s.z});
    if (tooSmall(r)) why = "its scaled radius " + ToText(r) + " is zero or not finite";
    else rec->shape = std::make_unique<btSphereShape>(r);
  } else if (d.kind == ShapeDesc::Kind::Capsule) {
    if (d.direction < 0 || d.direction > 2) {
      why = "its direction " + std::to_string(d.direction) + " is not 0 (x), 1 (y) or 2 (z)";
    } else {
      int ax = d.direction;
      // The radius follows the larger of the two axes across the capsule and the length follows
      // its own axis. For direction 1 those are z and x for the radius, and y for the length.
      float r = d.radius * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
      float len = d.height * s[ax];
      if (tooSmall(r) || !std::isfinite(len)) {
        why = "its scaled radius " + ToText(r) + " is zero or not finite";
      } else {
        // Height includes both caps while Bullet wants the cylinder alone. Height 2 with radius
        // 0.5 leaves 1; height 0.8 would leave -0.2 and is clamped to 0, a sphere.
        float cyl = std::max(0.0f, len - 2.0f * r);
        if (ax == 0) rec->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (ax == 1) rec->shape = std::make_unique<btCapsuleShape>(r, cyl);
        else rec->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      }
    }
  } else if (d.kind == ShapeDesc::Kind::Mesh) {
    std::string bad = d.mesh ? d.mesh->Validate() : std::string("it has no mesh");
    if (asChild) {
      why = "a triangle mesh only serves as fixed geometry, and this one belongs to the Rigidbody on '" +
            rec->body->rb->gameObject()->path() + "'";
    } else if (!bad.empty()) {
      why = "its mesh is unusable: " + bad;
    } else if (tooSmall(s.x) || tooSmall(s.y) || tooSmall(s.z)) {
      why = "its scale " + vecText(scale) + " has a zero axis";
    } else {
      auto tm = std::make_unique<btTriangleMesh>(true, false);
      const MeshData& m = *d.mesh;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], cc = m.vertices[m.indices[i + 2]];
        // Leaves out triangles with almost no area, which have no usable normal. The cross product
        // is twice the area, so the limit lies at about 5e-7 in unscaled units.
        if (Vector3::Cross(b - a, cc - a).sqrMagnitude() <= 1e-12f) continue;
        tm->addTriangle(ToBt(a), ToBt(b), ToBt(cc), false);
      }
      auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true, true);
      shape->setLocalScaling(ToBt(s));
      auto edges = std::make_unique<btTriangleInfoMap>();
      // Worked out after the scaling is set, so the edges match the final geometry. contactAdded
      // relies on this data, and the shape keeps raw pointers to it and to the triangles, hence
      // the record owns all three.
      btGenerateInternalEdgeInfo(shape.get(), edges.get());
      rec->rayGrid = MeshRayGrid::Build(*shape);
      rec->shape = std::move(shape);
      rec->triangles = std::move(tm);
      rec->edges = std::move(edges);
    }
  }
  if (!rec->shape) {
    if (!rec->refused) Debug::LogError("Physics: " + describeComponent(c) + " is left out of the world: " + why);
    rec->refused = true;
    return false;
  }
  rec->refused = false;
  // Leads from a Bullet shape back to its collider; filtering, contacts and ColliderAt depend on
  // it.
  rec->shape->setUserPointer(rec);
  return true;
}

void PhysicsWorld::removeStandalone(ColliderRecord* rec) {
  if (rec->object) {
    if (rec->inWorld) world_->removeCollisionObject(rec->object.get());
    rec->object.reset();
  }
  rec->inWorld = false;
}

void PhysicsWorld::buildStandalone(ColliderRecord* rec) {
  // Cleared even if the collider is refused below. As the transform's version is noted too, a
  // refused fixed collider is tried again only once its transform changes, which SyncTransforms
  // watches for.
  rec->dirty = false;
  removeStandalone(rec);
  Collider* c = rec->collider;
  Transform* t = c->transform();
  rec->syncedVersion = t->version();
  rec->builtScale = t->lossyScale();
  if (!buildShape(rec, rec->builtScale, false)) return;
  ShapeDesc d;
  std::string why;
  c->Describe(d, why);
  Vector3 pos = d.kind == ShapeDesc::Kind::Mesh ? t->position() : t->TransformPoint(d.center);
  Quaternion rot = t->rotation();
  if (!IsFinite(pos) || !IsFinite(rot)) {
    if (!rec->refused)
      Debug::LogError("Physics: " + describeComponent(c) + " is left out of the world: its pose is not finite");
    rec->refused = true;
    rec->rayGrid.reset();
    rec->shape.reset();
    return;
  }
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(rec->shape.get());
  obj->setWorldTransform(btTransform(ToBt(rot.normalized()), ToBt(pos)));
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Solid colliders of a body sit in its compound, so one with a body here is a trigger. It is
  // kinematic because it follows that body; the rest are static.
  flags |= rec->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (rec->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  // Triggers always look for what enters them; fixed solids rest.
  obj->forceActivationState(rec->trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  obj->setFriction(c->material.friction);
  obj->setRestitution(c->material.bounciness);
  obj->setUserIndex(kColliderObject);
  obj->setUserPointer(rec);
  rec->object = std::move(obj);
  // Group and mask are left wide open because the overlap filter makes the decision.
  world_->addCollisionObject(rec->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  rec->inWorld = true;
}

void PhysicsWorld::removeBody(BodyRecord* body) {
  // The Bullet body points to its shape and motion state, so it leaves the world and is destroyed
  // before them. A body that was never built passes through unharmed.
  if (body->inWorld) world_->removeRigidBody(body->body.get());
  body->inWorld = false;
  body->body.reset();
  body->compound.reset();
  body->placeholder.reset();
  body->motion.reset();
}

void PhysicsWorld::rebuildBody(BodyRecord* body) {
  body->dirty = false;
  Rigidbody* rb = body->rb;
  Transform* t = rb->transform();
  // The component's stored speeds are the starting values; a body that is already simulated
  // overrides them. They must be read before removeBody destroys it.
  Vector3 v = rb->velocity_, w = rb->angularVelocity_;
  if (body->body) {
    v = FromBt(body->body->getLinearVelocity());
    w = FromBt(body->body->getAngularVelocity());
  }
  removeBody(body);

  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  body->syncedVersion = t->version();
  if (!IsFinite(pos) || !IsFinite(rot)) {
    if (!body->badPoseLogged)
      Debug::LogError("Physics: the Rigidbody on '" + rb->gameObject()->path() +
                      "' is left out of the world: its pose is not finite");
    body->badPoseLogged = true;
    return;
  }
  rot = rot.normalized();
  body->badPoseLogged = false;
  Quaternion inv = Quaternion::Inverse(rot);

  // Pose relative to the body's transform, not yet shifted to the centre of mass, which is known
  // only after all parts are collected.
  struct Part {
    ColliderRecord* rec;
    Vector3 position;
    Quaternion rotation;
    float volume;
  };
  std::vector<Part> parts;
  for (ColliderRecord* c : body->children) {
    c->childIndex = -1;
    Transform* ct = c->collider->transform();
    c->syncedVersion = ct->version();
    c->builtScale = ct->lossyScale();
    // A refused collider drops out alone; the body is still built from the others.
    if (!buildShape(c, c->builtScale, true)) continue;
    ShapeDesc d;
    std::string why;
    c->collider->Describe(d, why);
    Vector3 wc = ct->TransformPoint(d.center);
    Quaternion wr = ct->rotation();
    if (!IsFinite(wc) || !IsFinite(wr)) {
      if (!c->refused)
        Debug::LogError("Physics: " + describeComponent(c->collider) + " is left out of the world: its pose is not finite");
      c->refused = true;
      c->rayGrid.reset();
      c->shape.reset();
      continue;
    }
    // syncBody repeats this calculation when children move without a rebuild, so both have to stay
    // the same.
    parts.push_back({c, inv * (wc - pos), (inv * wr).normalized(), shapeVolume(c->shape.get())});
  }

  body->automaticCom = rb->automaticCenterOfMass;
  body->customCom = rb->centerOfMass;
  Vector3 com;
  if (rb->automaticCenterOfMass) {
    float total = 0;
    for (auto& p : parts) {
      com += p.position * p.volume;
      total += p.volume;
    }
    // An average weighted by volume: volume 1 at x = 0 and volume 3 at x = 2 give 6 / 4 = 1.5.
    // Without any volume the centre is the transform's origin.
    com = total > 0 ? com / total : Vector3();
  } else {
    com = IsFinite(rb->centerOfMass) ? rb->centerOfMass : Vector3();
  }
  body->com = com;

  body->layers = 0;
  body->layerMask = 0;
  Project& project = Engine::Get().project();
  body->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
  float minExtent = 1e9f;
  for (auto& p : parts) {
    // The count before adding equals the index the new child gets. syncBody uses it to move the
    // child later.
    p.rec->childIndex = body->compound->getNumChildShapes();
    body->compound->addChildShape(btTransform(ToBt(p.rotation), ToBt(p.position - com)), p.rec->shape.get());
    int layer = p.rec->layer;
    // Collects one bit per layer in use, so layer 3 adds 8, and the union of what those layers
    // collide with. The result is coarse on purpose: childShapePair sorts out the single
    // colliders.
    body->layers |= 1u << layer;
    body->layerMask |= project.CollisionMask(layer);
    btVector3 mn, mx;
    p.rec->shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    minExtent = std::min({minExtent, ext.x(), ext.y(), ext.z()});
  }
  body->hasShape = !parts.empty();
  btCollisionShape* shape = body->compound.get();
  if (!body->hasShape) {
    // Bullet needs a shape for the body and its inertia even without colliders. hasShape stays
    // false, and the overlap filter then keeps this sphere from touching anything.
    body->placeholder = std::make_unique<btSphereShape>(0.5f);
    shape = body->placeholder.get();
  }

  float mass = rb->mass;
  if (!(mass > 0) || !std::isfinite(mass)) {
    if (!body->badMassLogged)
      Debug::LogError("Physics: the Rigidbody on '" + rb->gameObject()->path() + "' has mass " + ToText(mass) +
                      "; a mass must be a finite number above 0, so it weighs 1");
    body->badMassLogged = true;
    mass = 1;
  }
  // Stores the component's value, not the substitute 1; otherwise syncBody would see a difference
  // in every step.
  body->mass = rb->mass;
  body->kinematic = rb->isKinematic;
  body->gravity = rb->useGravity;
  body->constraints = rb->constraints;

  btVector3 inertia(0, 0, 0);
  if (!body->kinematic) {
    shape->calculateLocalInertia(mass, inertia);
    // Bullet reads an inertia of 0 as an axis that cannot turn, so a small floor in proportion to
    // the mass is kept.
    for (int i = 0; i < 3; ++i)
      if (!(inertia[i] > 1e-6f * mass)) inertia[i] = 1e-6f * mass;
  }
  // Only kinematic bodies get a motion state, whose target gives Bullet the pose to reach in the
  // step. Simulated ones are read directly in writeBack.
  if (body->kinematic) body->motion = std::make_unique<KinematicMotionState>();
  btRigidBody::btRigidBodyConstructionInfo info(body->kinematic ? 0.0f : mass, body->motion.get(), shape, inertia);
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  body->body = std::make_unique<btRigidBody>(info);
  btRigidBody* b = body->body.get();
  btTransform xf(ToBt(rot), ToBt(pos + rot * com));
  b->setWorldTransform(xf);
  b->setInterpolationWorldTransform(xf);
  if (body->motion) body->motion->target = xf;
  b->setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                       (body->kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
  // A sleeping kinematic body would no longer be moved to its target.
  if (body->kinematic) b->setActivationState(DISABLE_DEACTIVATION);
  // Set before the body is added, because adding it would otherwise apply the world's gravity.
  if (!body->gravity) b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->setUserIndex(kBodyObject);
  b->setUserPointer(body);
  world_->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body->inWorld = true;
  // Sets the axis factors that the speeds below are multiplied by, so a frozen axis starts at
  // speed 0.
  applyBodySettings(body);
  if (!body->kinematic) {
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    if (body->hasShape && minExtent < 1e8f) {
      // Small fast bodies sweep instead of jumping through thin walls.
      b->setCcdMotionThreshold(0.5f * minExtent);
      // The sphere stays inside the body. With a thinnest side of 0.2, sweeping starts at 0.1 m of
      // motion per step with a radius of 0.08.
      b->setCcdSweptSphereRadius(0.4f * minExtent);
    }
  }
  b->activate(true);
  noteChildVersions(body);
}

// Mass, gravity and frozen axes take effect without a rebuild.
void PhysicsWorld::applyBodySettings(BodyRecord* body) {
  Rigidbody* rb = body->rb;
  btRigidBody* b = body->body.get();
  if (!b) return;
  if (!body->kinematic && rb->mass != body->mass) {
    // Noted even when the value is unusable, so the same bad mass is not handled again in the next
    // step.
    body->mass = rb->mass;
    if (rb->mass > 0 && std::isfinite(rb->mass)) {
      btVector3 inertia;
      b->getCollisionShape()->calculateLocalInertia(rb->mass, inertia);
      for (int i = 0; i < 3; ++i)
        if (!(inertia[i] > 1e-6f * rb->mass)) inertia[i] = 1e-6f * rb->mass;
      b->setMassProps(rb->mass, inertia);
      b->updateInertiaTensor();
      if (body->gravity) b->setGravity(ToBt(gravity_));
    } else if (!body->badMassLogged) {
      Debug::LogError("Physics: the Rigidbody on '" + rb->gameObject()->path() + "' has mass " + ToText(rb->mass) +
                      "; a mass must be a finite number above 0, so it keeps its weight");
      body->badMassLogged = true;
    }
  }
  body->gravity = rb->useGravity;
  if (body->gravity) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (!body->kinematic) b->setGravity(ToBt(gravity_));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag only stops the world from assigning gravity; what the body already carries has to
    // be cleared as well.
    b->setGravity(btVector3(0, 0, 0));
  }
  body->constraints = rb->constraints;
  int f = body->constraints;
  // A factor of 0 cancels motion along that axis: FreezePositionX alone gives (0, 1, 1).
  b->setLinearFactor(btVector3((f & FreezePositionX) ? 0 : 1, (f & FreezePositionY) ? 0 : 1, (f & FreezePositionZ) ? 0 : 1));
  b->setAngularFactor(btVector3((f & FreezeRotationX) ? 0 : 1, (f & FreezeRotationY) ? 0 : 1, (f & FreezeRotationZ) ? 0 : 1));
}

// Declares the current transforms as already taken over. Call it after poses are copied in either
// direction, or the next SyncTransforms copies them again.
void PhysicsWorld::noteChildVersions(BodyRecord* body) {
  body->syncedVersion = body->rb->transform()->version();
  for (ColliderRecord* c : body->children)
    if (c->collider) c->syncedVersion = c->collider->transform()->version();
}

void PhysicsWorld::refresh(ColliderRecord* rec) {
  if (rec->body) {
    rec->body->dirty = true;
  } else {
    rec->dirty = true;
  }
  dirty_ = true;
}

void PhysicsWorld::RefreshAllPairs() {
  // Rebuilding a body covers its solid colliders and recomputes its merged layer masks. Fixed
  // colliders and triggers have objects of their own and are marked separately.
  for (auto& b : bodies_) b->dirty = true;
  for (auto& c : colliders_)
    if (!c->body || c->trigger) c->dirty = true;
  dirty_ = true;
}

void PhysicsWorld::SetIgnore(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  // Works with instance ids, so a pair can be set before either collider has a record.
  auto key = ordered(a->instanceId(), b->instanceId());
  bool was = ignored_.count(key) > 0;
  if (ignore == was) return;
  if (ignore) {
    ignored_.insert(key);
    // A pair that touches now ends at once.
    for (size_t i = 0; i < pairs_.size(); ++i)
      if (pairs_[i].key.a == key.first && pairs_[i].key.b == key.second) {
        Event e{EventKind::Exit, pairs_[i], 0, 0};
        // The event holds its own copy of the pair, which is removed before delivery, so the list
        // is already up to date when handlers run. Nothing touches the index afterwards because
        // the loop ends.
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        deliver(e, true);
        deliver(e, false);
        break;
      }
  } else {
    ignored_.erase(key);
  }
  // The rebuild takes the pair Bullet has cached with it, so the filter is asked again under the
  // new rule.
  if (a->record_) refresh(a->record_);
  if (b->record_) refresh(b->record_);
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
  if (!a || !b) return false;
  return ignored_.count(ordered(a->instanceId(), b->instanceId())) > 0;
}

// ---------------------------------------------------------------- filtering

BodyRecord* PhysicsWorld::BodyOf(const btCollisionObject* obj) {
  // The user index tells what the user pointer refers to, so it must be checked before the cast. A
  // fixed collider gives null because it has no body.
  if (obj->getUserIndex() == kBodyObject) return static_cast<BodyRecord*>(obj->getUserPointer());
  if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(obj->getUserPointer())->body;
  return nullptr;
}

// The index matters only for a body, where it counts the children of the compound. Out of range,
// such as -1, gives null.
ColliderRecord* PhysicsWorld::ColliderAt(const btCollisionObject* obj, int childIndex) const {
  if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(obj->getUserPointer());
  if (obj->getUserIndex() != kBodyObject) return nullptr;
  auto* body = static_cast<BodyRecord*>(obj->getUserPointer());
  if (!body->compound || childIndex < 0 || childIndex >= body->compound->getNumChildShapes()) return nullptr;
  return const_cast<ColliderRecord*>(recordOfShape(body->compound->getChildShape(childIndex)));
}

bool PhysicsWorld::CollidersInteract(const ColliderRecord* a, const ColliderRecord* b) const {
  if (!Engine::Get().project().LayersCollide(a->layer, b->layer)) return false;
  // Testing for an empty set first spares the lookup in the usual case of no ignored pairs.
  return ignored_.empty() || !ignored_.count(ordered(a->id, b->id));
}

bool PhysicsWorld::ObjectsMayInteract(const btCollisionObject* a, const btCollisionObject* b) const {
  int ka = a->getUserIndex(), kb = b->getUserIndex();
  // Objects that are neither bodies nor colliders of this world are not filtered.
  if ((ka != kBodyObject && ka != kColliderObject) || (kb != kBodyObject && kb != kColliderObject)) return true;
  BodyRecord* ba = BodyOf(a);
  BodyRecord* bb = BodyOf(b);
  if (!ba && !bb) return false;  // fixed geometry never meets fixed geometry
  // Covers a body against its own triggers too.
  if (ba && ba == bb) return false;
  if ((ka == kBodyObject && !ba->hasShape) || (kb == kBodyObject && !bb->hasShape)) return false;
  auto* ca = ka == kColliderObject ? static_cast<const ColliderRecord*>(a->getUserPointer()) : nullptr;
  auto* cb = kb == kColliderObject ? static_cast<const ColliderRecord*>(b->getUserPointer()) : nullptr;
  bool trigger = (ca && ca->trigger) || (cb && cb->trigger);
  if (!trigger) {
    // Solid contacts need a simulated body on one side.
    bool dynamic = (ka == kBodyObject && !ba->kinematic) || (kb == kBodyObject && !bb->kinematic);
    // Drops solid pairs such as kinematic against fixed, which could not push each other. Pairs
    // with a trigger skip this test and are still detected.
    if (!dynamic) return false;
  }
  const Project& project = Engine::Get().project();
  uint32_t la = ca ? 1u << ca->layer : ba->layers;
  uint32_t ma = ca ? project.CollisionMask(ca->layer) : ba->layerMask;
  uint32_t lb = cb ? 1u << cb->layer : bb->layers;
  uint32_t mb = cb ? project.CollisionMask(cb->layer) : bb->layerMask;
  // Both sides must accept the other. A body on layers 0 and 3 has bits 1 + 8 = 9, so a mask of 8
  // lets it through here and its layer 0 collider is rejected later by childShapePair.
  if (!(ma & lb) || !(mb & la)) return false;
  // Two separate objects have no children to be tested later, so ignored pairs must be settled
  // here.
  if (ca && cb) return CollidersInteract(ca, cb);
  return true;
}

}  // namespace wv::detail
