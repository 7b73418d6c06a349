#pragma once
// Two sets of obstacles on a course that take turns: every 10 s one set
// shows and the other hides.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class SemiHurdleController : public Component {
 public:
  std::vector<Ref<SceneObject>> List1, List2;
  bool isFirst = false;

  void OnEnable() override;
  void AlterNate();
};

}  // namespace wv
