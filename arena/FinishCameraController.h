#pragma once
// The finish-camera rig shown at the car that reached a course's finish: time
// slows to half, its look-at cameras take turns (one each second, in list
// order, the last staying on) while its follow camera keeps after the car;
// after 5 s of game time time runs normally, the look-at cameras go off and
// the rig stays where it is.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class FollowCamera;
class SmoothLookAt;
class Transform;

class FinishCameraController : public Component {
 public:
  std::vector<Ref<SmoothLookAt>> CamerasList;
  Ref<FollowCamera> smoothFollow;
  int index = 0;           // the next camera
  Ref<Transform> Target;   // not read

  void OnEnable() override;

  void ActiveNextCamera();
  void FreezVehicle();
};

}  // namespace wv
