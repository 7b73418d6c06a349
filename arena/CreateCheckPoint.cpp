/*
 * Places a copy of an object for scene building, and gives null when a needed input is absent.
 */
#include "arena/CreateCheckPoint.h"

#include "core/SceneObject.h"
#include "core/Transform.h"

namespace wv {

SceneObject* CreateCheckPoint::createObject() {
  SceneObject* source = clone.get();
  Transform* at = transformPos.get();
  if (!source || !at) return nullptr;
  // The marker gives the position; the rotation is the clone's own.
  SceneObject* copy = SceneObject::Instantiate(source, at->position(), source->transform()->rotation());
  if (!copy) return nullptr;
  if (SceneObject* p = parent.get()) copy->transform()->SetParent(p->transform(), true);
  return copy;
}

}  // namespace wv
