// Contact bookkeeping: after each step the touching collider pairs are read
// from Bullet's manifolds, compared with the pairs of the step before, and
// sent as enter / stay / exit in the order of their collider ids, the lower
// id's side first. A collider that leaves the world ends its pairs at once.
#include <algorithm>
#include <exception>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"
#include "physics/Collision.h"
#include "physics/PhysicsWorld.h"

namespace wv::detail {

namespace {
// Points farther apart than this are Bullet's look-ahead, not a touch.
constexpr float kTouchDistance = 0.01f;

// Whether a component of the object overrides the hook (a type not registered
// may); calling the others would do nothing.
bool listens(const SceneObject* obj, unsigned hook) {
  if (!obj) return false;
  for (auto& c : obj->components())
    if (const TypeInfo* ti = c->typeInfo(); !ti || (ti->contactHooks & hook)) return true;
  return false;
}

template <class Fn>
void callAll(SceneObject* obj, unsigned hook, const char* what, Fn&& fn) {
  if (!listens(obj, hook) || !obj->activeInHierarchy()) return;
  // The listeners as the call begins (a callback may add or remove components);
  // the others would do nothing. A few fit on the stack.
  constexpr size_t kInline = 8;
  Ref<Component> inlined[kInline];
  std::vector<Ref<Component>> more;
  size_t count = 0;
  for (auto& c : obj->components()) {
    const TypeInfo* ti = c->typeInfo();
    if (ti && !(ti->contactHooks & hook)) continue;
    if (count < kInline) inlined[count] = Ref<Component>(c.get());
    else more.emplace_back(c.get());
    ++count;
  }
  for (size_t i = 0; i < count; ++i) {
    Component* c = (i < kInline ? inlined[i] : more[i - kInline]).get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      fn(c);
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("Exception in ") + (c->typeInfo() ? c->typeInfo()->name : "component") + "." +
                      what + " on '" + obj->path() + "': " + ex.what());
    }
  }
}
}  // namespace

Vector3 PhysicsWorld::velocityOf(const ColliderRecord* rec) const {
  return rec && rec->body && rec->body->rb ? rec->body->stepVelocity : Vector3();
}

void PhysicsWorld::gatherContacts() {
  samples_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchDistance) continue;
      ColliderRecord* c0 = ColliderAt(o0, p.m_index0);
      ColliderRecord* c1 = ColliderAt(o1, p.m_index1);
      if (!c0 || !c1 || !c0->collider || !c1->collider || c0 == c1) continue;
      Sample s;
      bool swap = c1->id < c0->id;
      s.key = swap ? PairKey{c1->id, c0->id} : PairKey{c0->id, c1->id};
      s.a = swap ? c1 : c0;
      s.b = swap ? c0 : c1;
      s.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      Vector3 towards0 = FromBt(p.m_normalWorldOnB);  // Bullet's normal points from body 1 to body 0
      s.normal = swap ? -towards0 : towards0;
      s.separation = p.getDistance();
      s.impulse = p.getAppliedImpulse();
      samples_.push_back(s);
    }
  }
  std::stable_sort(samples_.begin(), samples_.end(), [](const Sample& x, const Sample& y) { return x.key < y.key; });

  // Pairs touching after this step, in key order, each with its samples.
  nextPairs_.clear();
  events_.clear();
  std::vector<std::pair<size_t, size_t>>& ranges = ranges_;
  ranges.clear();
  for (size_t i = 0; i < samples_.size();) {
    size_t j = i;
    while (j < samples_.size() && samples_[j].key == samples_[i].key) ++j;
    Pair p;
    p.key = samples_[i].key;
    Collider* a = samples_[i].a->collider;
    Collider* b = samples_[i].b->collider;
    if (a && b) {
      p.a = a;
      p.b = b;
      p.trigger = a->isTrigger || b->isTrigger;
      nextPairs_.push_back(p);
      ranges.emplace_back(i, j - i);
    }
    i = j;
  }
  // Merge with the pairs of the last step.
  size_t x = 0, y = 0;
  while (x < pairs_.size() || y < nextPairs_.size()) {
    if (y == nextPairs_.size() || (x < pairs_.size() && pairs_[x].key < nextPairs_[y].key)) {
      events_.push_back({EventKind::Exit, pairs_[x], 0, 0});
      ++x;
    } else if (x == pairs_.size() || nextPairs_[y].key < pairs_[x].key) {
      events_.push_back({EventKind::Enter, nextPairs_[y], ranges[y].first, ranges[y].second});
      ++y;
    } else {
      events_.push_back({EventKind::Stay, nextPairs_[y], ranges[y].first, ranges[y].second});
      ++x;
      ++y;
    }
  }
  std::stable_sort(events_.begin(), events_.end(), [](const Event& e, const Event& f) { return e.pair.key < f.pair.key; });
  pairs_.swap(nextPairs_);
}

void PhysicsWorld::DispatchEvents() {
  if (events_.empty()) return;
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    if (e.kind != EventKind::Exit) {
      // A callback before this one may have ended the pair.
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e.pair.key,
                                 [](const Pair& p, const PairKey& k) { return p.key < k; });
      if (it == pairs_.end() || !(it->key == e.pair.key)) continue;
    }
    deliver(e, true);
    deliver(e, false);
  }
  // Keep the buffer for the next step.
  if (events_.empty()) {
    events.clear();
    events_.swap(events);
  }
}

void PhysicsWorld::endPairsOf(uint64_t colliderId) {
  std::vector<Pair> ended;
  for (size_t i = 0; i < pairs_.size();) {
    if (pairs_[i].key.a == colliderId || pairs_[i].key.b == colliderId) {
      ended.push_back(pairs_[i]);
      pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Only the side that stays hears about it.
  for (const Pair& p : ended) {
    Event e{EventKind::Exit, p, 0, 0};
    deliver(e, p.key.a != colliderId);
  }
}

void PhysicsWorld::deliver(const Event& e, bool toA) {
  Collider* self = toA ? e.pair.a.get() : e.pair.b.get();
  Collider* other = toA ? e.pair.b.get() : e.pair.a.get();
  if (!self || !other) return;
  SceneObject* own = self->gameObject();
  Rigidbody* ownBody = self->attachedRigidbody();
  SceneObject* bodyObj = ownBody && ownBody->gameObject() != own ? ownBody->gameObject() : nullptr;

  if (e.pair.trigger) {
    Ref<Collider> otherRef(other);
    auto send = [&](Component* c) {
      Collider* o = otherRef.get();
      if (!o) return;
      if (e.kind == EventKind::Enter) c->OnTriggerEnter(o);
      else if (e.kind == EventKind::Stay) c->OnTriggerStay(o);
      else c->OnTriggerExit(o);
    };
    const char* what = e.kind == EventKind::Enter ? "OnTriggerEnter"
                       : e.kind == EventKind::Stay ? "OnTriggerStay"
                                                   : "OnTriggerExit";
    const unsigned hook = e.kind == EventKind::Enter ? kTriggerEnterHook
                          : e.kind == EventKind::Stay ? kTriggerStayHook
                                                      : kTriggerExitHook;
    callAll(own, hook, what, send);
    callAll(bodyObj, hook, what, send);
    return;
  }

  // Most touching pairs are heard by nobody (ground under a crate): no collision to build.
  const unsigned hook = e.kind == EventKind::Enter ? kCollisionEnterHook
                        : e.kind == EventKind::Stay ? kCollisionStayHook
                                                    : kCollisionExitHook;
  if (!listens(own, hook) && !listens(bodyObj, hook)) return;

  Collision col;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
  const ColliderRecord* selfRec = self->record_;
  const ColliderRecord* otherRec = other->record_;
  col.relativeVelocity = velocityOf(otherRec) - velocityOf(selfRec);
  if (e.kind != EventKind::Exit) {
    col.contacts.reserve(e.count);
    for (size_t i = e.first; i < e.first + e.count && i < samples_.size(); ++i) {
      const Sample& s = samples_[i];
      ContactPoint cp;
      cp.point = s.point;
      cp.normal = toA ? s.normal : -s.normal;
      cp.thisCollider = self;
      cp.otherCollider = other;
      cp.separation = s.separation;
      col.contacts.push_back(cp);
      col.impulse += cp.normal * s.impulse;
    }
  }
  const char* what = e.kind == EventKind::Enter ? "OnCollisionEnter"
                     : e.kind == EventKind::Stay ? "OnCollisionStay"
                                                 : "OnCollisionExit";
  auto send = [&](Component* c) {
    if (e.kind == EventKind::Enter) c->OnCollisionEnter(col);
    else if (e.kind == EventKind::Stay) c->OnCollisionStay(col);
    else c->OnCollisionExit(col);
  };
  callAll(own, hook, what, send);
  callAll(bodyObj, hook, what, send);
}

}  // namespace wv::detail
