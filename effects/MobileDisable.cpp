#include "effects/MobileDisable.h"

#include "core/SceneObject.h"

namespace wv {

void MobileDisable::Awake() {
  for (auto& c : m_ObjectsToDisable)
    if (c) Destroy(c.get());
}

}  // namespace wv
