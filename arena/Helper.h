#pragma once
// The guide arrow of a checkpoint course: it keeps only its heading and
// points at the next checkpoint's target. Near the target (within
// DistanceToHide) its mesh hides, and shows again once it is farther away.
// Outside the levels mode, after the level's end or without a course it
// switches itself off.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class Helper : public Component {
 public:
  Ref<SceneObject> Target;
  float DistanceToHide = 12;

  void Update() override;

 private:
  void showMesh(bool on);
  int shown_ = -1;  // the mesh's state last set: -1 not yet
};

}  // namespace wv
