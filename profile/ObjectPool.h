#pragma once
// The per-scene pool of missiles, explosions, effects and kits: copies of
// each template are made when the scene starts and handed out and taken back
// by kind (the template's name) instead of being created and destroyed.
#include <deque>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace wv {

class ObjectPool : public Component {
 public:
  static inline ObjectPool* instance = nullptr;

  std::vector<AssetRef<Template>> objectTemplates;  // a template's name is its kind
  std::vector<int> amountToBuffer;                  // copies made at start, by template index
  int defaultBufferAmount = 3;                      // for templates past the end of amountToBuffer
  std::vector<std::deque<Ref<SceneObject>>> pooledObjects;  // idle copies, oldest first
  Ref<SceneObject> containerObject;                 // "ObjectPool": parent of every idle copy

  // Publishes the pool and makes the buffered copies.
  void Awake() override;
  void OnDestroy() override;

  // An object of that kind, detached and active; null for an unknown kind, or
  // when none is idle and `onlyPooled` is set (else a new copy is made).
  SceneObject* GetObjectForType(const std::string& objectType, bool onlyPooled);
  // The same, but an idle copy keeps its inactive state so the caller can
  // place it before activating it.
  SceneObject* GetObjectForType2(const std::string& objectType, bool onlyPooled);
  // Takes an object back: deactivated with its children, under the container.
  // Objects of no kind, and objects already idle, are left alone.
  void PoolObject(SceneObject* obj);

  int IdleCount(const std::string& objectType) const;

 private:
  int indexOf(const std::string& kind) const;
  SceneObject* makeCopy(size_t index);
  SceneObject* take(const std::string& objectType, bool onlyPooled, bool activate);
};

}  // namespace wv
