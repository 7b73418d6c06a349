#pragma once
// One checkpoint of a course's chain. Only the start of the chain is visible
// at first; a car that drives through a checkpoint switches on the next one,
// moves the guide arrow's target and the reset point on, and plays the
// pick-up sound. The finish checkpoint wins the level and shows the finish
// cameras at the car. Each checkpoint counts once, then switches itself off.
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;
class Transform;

class CheckPoint : public Component {
 public:
  Ref<SceneObject> nextPoint;  // the next checkpoint; for the finish, the finish-camera rig
  bool isFinishPoint = false;
  bool isStartPoint = false;
  Ref<SceneObject> target;     // where the arrow aims, and the reset pose (turned about)
  bool isResetPoint = false;
  Ref<Transform> checkPointPlane;  // the visible gate, turned to face the camera

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  // The chain from this checkpoint: "" when it reaches a finish, else why not.
  std::string CheckChain() const;

 private:
  bool passed_ = false;
};

}  // namespace wv
