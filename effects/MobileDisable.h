#pragma once
// Removes the listed components when it is created (parts of a scene that a
// phone build does without).
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MobileDisable : public Component {
 public:
  std::vector<Ref<Component>> m_ObjectsToDisable;

  void Awake() override;
};

}  // namespace wv
