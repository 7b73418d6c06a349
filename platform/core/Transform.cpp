/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * them on demand. Setters write local values and call markDirty; world getters call updateWorld,
 * which recomputes through the parents only when needed. Hierarchy changes go through detach and
 * attach, which keep parent_, the parent's child list and the scene's root list in step.
 */
#include "core/Transform.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"

namespace wv {

// Visits the whole subtree even where it is already dirty, so version_ rises on every descendant
// for each change above it.
void Transform::markDirty() {
  worldDirty_ = true;
  hasChanged = true;
  ++version_;
  for (Transform* c : children_) c->markDirty();
}

void Transform::updateWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    // The parent's cache must be current before it is read; the recursion stops at the first clean
    // ancestor.
    parent_->updateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    worldMatrix_ = parent_->worldMatrix_ * Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Taken from the matrix's translation column, so it includes the parents' rotation and scale.
    worldPosition_ = Vector3(worldMatrix_.at(0, 3), worldMatrix_.at(1, 3), worldMatrix_.at(2, 3));
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldMatrix_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  }
  worldDirty_ = false;
}

Vector3 Transform::position() const {
  updateWorld();
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  updateWorld();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  updateWorld();
  return worldScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  updateWorld();
  return worldMatrix_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  markDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  markDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  markDirty();
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  markDirty();
}

void Transform::SetRotation(Quaternion q) {
  // Solves parent * local = q for local, so the inverse has to stand on the left.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
  markDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = Quaternion::Inverse(parent_->rotation()) * q;
  } else {
    localPosition_ = p;
    localRotation_ = q;
  }
  markDirty();
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  updateWorld();
  // Undo translation, rotation, then the (possibly non-uniform) scale.
  Vector3 local = Quaternion::Inverse(worldRotation_) * (p - worldPosition_);
  // An axis scaled to zero cannot be undone; it maps to 0 instead of infinity.
  auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
  // With no scale added by ancestors the parts can be undone one by one: at position 10 with scale
  // 2, the point 14 gives (14 - 10) * 0.5 = 2. Otherwise rotated parents with uneven scales can
  // shear, which takes the full matrix inverse.
  if (!parent_ || (worldScale_ == localScale_)) {
    return Vector3(local.x * inv(worldScale_.x), local.y * inv(worldScale_.y), local.z * inv(worldScale_.z));
  }
  return worldMatrix_.inverse().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  return localToWorldMatrix().inverse().MultiplyVector(v);
}

void Transform::Translate(Vector3 t, Space space) {
  if (space == Space::World) SetPosition(position() + t);
  else SetPosition(position() + TransformDirection(t));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the pivot and adds the pivot back, and turns the object by the same
  // angle, so it keeps its facing relative to the pivot.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>();
  if (parent_) {
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
  }
  Scene* s = gameObject()->scene();
  if (!s) return 0;
  auto& roots = s->roots_;
  auto it = std::find(roots.begin(), roots.end(), gameObject());
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index counts the list without this child: moving A to 2 in
    // A, B, C gives B, C, A, and 5 gives the same.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
  } else if (Scene* s = gameObject()->scene()) {
    auto& roots = s->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), gameObject()));
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, gameObject());
  }
}

// Takes the first child with a matching name at each level and never goes back: if two children
// are called "a" and only the second has "b", "a/b" gives null. An empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which lets SetParent refuse itself as parent with the
// same test.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::detach() {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
  } else if (Scene* s = gameObject()->scene()) {
    auto& roots = s->roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    if (it != roots.end()) roots.erase(it);
  }
}

// Expects detach to have run, or the object would stay in its old list too. A negative index
// appends; roots are appended whatever the index.
void Transform::attach(Transform* parent, int index) {
  parent_ = parent;
  if (parent) {
    auto& list = parent->children_;
    index = index < 0 ? static_cast<int>(list.size()) : std::min(index, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
  } else if (Scene* s = gameObject()->scene()) {
    s->roots_.push_back(gameObject());
  }
}

void Transform::setSceneRecursive(Transform* t, Scene* scene) {
  t->gameObject()->scene_ = scene;
  for (Transform* c : t->children()) setSceneRecursive(c, scene);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make markDirty and updateWorld recurse without end.
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("Cannot parent '" + gameObject()->name() + "' under its own descendant");
    return;
  }
  SceneObject* obj = gameObject();
  // Read before the links change, as OnActiveChanged is given the state from before the move.
  bool wasActive = obj->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  // The order matters: detach finds the old root list through the object's current scene, and
  // attach uses the new one, so the scene is switched between them.
  detach();
  Scene* newScene = parent ? parent->gameObject()->scene() : obj->scene();
  if (newScene != obj->scene()) setSceneRecursive(this, newScene);
  attach(parent, -1);
  if (worldPositionStays) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(wp);
      localRotation_ = Quaternion::Inverse(parent->rotation()) * wr;
      Vector3 ps = parent->lossyScale();
      auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      // A world scale of 6 under a parent scale of 2 gives a local 3. Being per axis, this cannot
      // reproduce shear from a rotated, unevenly scaled parent.
      localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values are kept, since the new parent changes what they mean in the
  // world.
  markDirty();
  if (Engine* e = Engine::Current()) e->OnActiveChanged(obj, wasActive);
}

// Each SetParent removes the last child from the list, so the loop ends. Children keep their world
// placement, and in a scene A, B join the roots as B, A.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace wv
