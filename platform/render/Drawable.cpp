/*
 * Registers enabled drawables in one shared list and reports visibility changes to the components
 * of their object. Each drawable stores its own list position, so unlist needs no search but must
 * renumber those behind it. OnDisable unlists first, then marks the drawable invisible.
 */
#include "render/Drawable.h"

#include <cmath>

#include "core/SceneObject.h"

namespace wv {
namespace {
std::vector<Drawable*>& List() {
  static std::vector<Drawable*> list;
  return list;
}
}  // namespace

const std::vector<Drawable*>& Drawable::all() { return List(); }

Drawable::~Drawable() { unlist(); }

void Drawable::OnEnable() {
  if (listIndex_ >= 0) return;
  listIndex_ = static_cast<int>(List().size());
  List().push_back(this);
}

void Drawable::OnDisable() {
  unlist();
  setVisible(false);
}

void Drawable::unlist() {
  if (listIndex_ < 0) return;
  auto& l = List();
  // Keep enable order: the renderer's draw order follows it.
  l.erase(l.begin() + listIndex_);
  // Removing index 1 of 4 shifts two entries down, so their stored indices 2 and 3 become 1 and 2.
  for (size_t i = listIndex_; i < l.size(); ++i) l[i]->listIndex_ = static_cast<int>(i);
  listIndex_ = -1;
}

void Drawable::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  SceneObject* obj = gameObject();
  if (!obj) return;
  // Copy: a callback may add or remove components.
  std::vector<Ref<Component>> targets;
  for (auto& c : obj->components()) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->enabled()) v ? c->OnBecameVisible() : c->OnBecameInvisible();
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e;
  // Absolute matrix entries give the furthest reach of the turned box on each axis; a 90 degree
  // turn about y swaps the x and z extents.
  for (int row = 0; row < 3; ++row)
    e[row] = std::fabs(m.at(row, 0)) * local.extents.x + std::fabs(m.at(row, 1)) * local.extents.y +
             std::fabs(m.at(row, 2)) * local.extents.z;
  return {c, e};
}

}  // namespace wv
