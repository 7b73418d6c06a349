#include "effects/MobileDisable.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"

namespace wv {

void MobileDisable::Awake() {
  for (auto& c : m_ObjectsToDisable) {
    if (!c) continue;
    // A reference to a whole object lands on its transform, which cannot go.
    if (dynamic_cast<Transform*>(c.get())) {
      Debug::LogWarning("MobileDisable on '" + gameObject()->path() + "': '" + c->gameObject()->path() +
                        "' is an object, not one of its components; it stays");
      continue;
    }
    Destroy(c.get());
  }
}

}  // namespace wv
