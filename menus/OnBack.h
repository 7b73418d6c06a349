#pragma once
// The back key quits the game; `back` is hidden while this is enabled.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class OnBack : public Component {
 public:
  Ref<SceneObject> back;

  void OnEnable() override;
  void Update() override;
};

}  // namespace wv
