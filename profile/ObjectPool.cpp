/*
 * Recycles scene objects by template name. Awake fills one idle queue per template, take hands
 * copies out from the front, and PoolObject returns them to the back. The object's name is the
 * only link to its queue, and its parent tells whether it is idle, so both must stay intact for
 * the cycle to work.
 */
#include "profile/ObjectPool.h"

#include <algorithm>

#include "core/Transform.h"

namespace wv {

namespace {

void SetActiveWithChildren(SceneObject* obj, bool active) {
  obj->SetActive(active);
  for (Transform* child : obj->transform()->children()) SetActiveWithChildren(child->gameObject(), active);
}

}  // namespace

void ObjectPool::Awake() {
  instance = this;
  containerObject = SceneObject::Create("ObjectPool");
  // The queues must exist before the loop, because PoolObject indexes them by template.
  pooledObjects.assign(objectTemplates.size(), {});
  for (size_t i = 0; i < objectTemplates.size(); ++i) {
    // With amountToBuffer {5} and three templates, the default of 3 gives 5, 3 and 3 copies. A
    // count of zero or less makes none.
    int count = i < amountToBuffer.size() ? amountToBuffer[i] : defaultBufferAmount;
    for (int n = 0; n < count; ++n)
      if (SceneObject* copy = makeCopy(i)) PoolObject(copy);
  }
}

void ObjectPool::OnDestroy() {
  // A newer pool may already have taken over the pointer, and destroying this one must not clear
  // it.
  if (instance == this) instance = nullptr;
}

int ObjectPool::indexOf(const std::string& kind) const {
  // Empty template slots never match but keep their index. If two templates share a name, the
  // first one receives the requests and returns for both.
  for (size_t i = 0; i < objectTemplates.size(); ++i)
    if (objectTemplates[i] && objectTemplates[i].name() == kind) return static_cast<int>(i);
  return -1;
}

SceneObject* ObjectPool::makeCopy(size_t index) {
  const AssetRef<Template>& tmpl = objectTemplates[index];
  if (!tmpl) return nullptr;
  SceneObject* copy = SceneObject::Instantiate(*tmpl);
  // PoolObject finds the queue by this name, so a copy renamed later would no longer be taken
  // back.
  if (copy) copy->SetName(tmpl.name());
  return copy;
}

SceneObject* ObjectPool::take(const std::string& objectType, bool onlyPooled, bool activate) {
  int index = indexOf(objectType);
  if (index < 0) return nullptr;
  auto& idle = pooledObjects[static_cast<size_t>(index)];
  // Idle copies destroyed by someone else are dropped on the way.
  while (!idle.empty() && !idle.front()) idle.pop_front();
  if (idle.empty()) return onlyPooled ? nullptr : makeCopy(static_cast<size_t>(index));
  SceneObject* obj = idle.front().get();
  idle.pop_front();
  // Leaving the container is what marks the object as in use; if it stayed there, PoolObject would
  // ignore its return.
  obj->transform()->SetParent(nullptr);
  if (activate) SetActiveWithChildren(obj, true);
  return obj;
}

SceneObject* ObjectPool::GetObjectForType(const std::string& objectType, bool onlyPooled) {
  return take(objectType, onlyPooled, true);
}

SceneObject* ObjectPool::GetObjectForType2(const std::string& objectType, bool onlyPooled) {
  return take(objectType, onlyPooled, false);
}

void ObjectPool::PoolObject(SceneObject* obj) {
  if (!obj) return;
  int index = indexOf(obj->name());
  if (index < 0) return;
  // Idle copies are exactly those under the container: taking one back twice
  // would hand it out twice.
  SceneObject* container = containerObject.get();
  if (container && obj->transform()->parent() == container->transform()) return;
  SetActiveWithChildren(obj, false);
  if (container) obj->transform()->SetParent(container->transform());
  pooledObjects[static_cast<size_t>(index)].emplace_back(obj);
}

int ObjectPool::IdleCount(const std::string& objectType) const {
  int index = indexOf(objectType);
  if (index < 0) return 0;
  const auto& idle = pooledObjects[static_cast<size_t>(index)];
  // Copies destroyed while idle may still sit in the queue until take reaches them, so only live
  // references are counted.
  return static_cast<int>(std::count_if(idle.begin(), idle.end(), [](const Ref<SceneObject>& r) { return r.get(); }));
}

}  // namespace wv
