/*
 * Walks the transform tree, setting each object's layer before its children's; a null object is
 * ignored.
 */
#include "profile/SetLayerRecursively.h"

#include "core/SceneObject.h"
#include "core/Transform.h"

namespace wv {

void SetLayerRecursively(SceneObject* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  for (Transform* child : obj->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace wv
