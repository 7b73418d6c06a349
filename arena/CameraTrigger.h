#pragma once
// A story camera on a course: a car that drives into this volume is shown by
// `StoryCamera`, placed at the car as it enters (facing as the car does) and
// switched on; the cameras under it are pointed at the car. The story camera
// switches itself off (its SelfDeactivator). Not in online matches.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class CameraTrigger : public Component {
 public:
  Ref<SceneObject> StoryCamera;

  void OnTriggerEnter(Collider* other) override;
};

}  // namespace wv
