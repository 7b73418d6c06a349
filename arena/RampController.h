#pragma once
// A stunt ramp with its own camera. A car that enters the ramp's trigger
// volume faster than 50 (its speed value) starts the ramp's camera: slow
// motion (time scale 0.75) for 4 s of game time with the camera aimed at the
// car, then the player's camera again. A vehicle-switch ramp hands the player
// one of its cars at random (the camera aims at that one); a finish ramp
// marks the level as won; in the tricks mode the ramp names its trick on the
// HUD ("LOOP Trick"). While its camera runs, the ramp ignores further entries.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "profile/MConstants.h"

namespace wv {

class CarController;
class SceneObject;
class SmoothLookAt;
class Transform;

class RampController : public Component {
 public:
  Ref<SceneObject> camera;              // the ramp's own camera; off until a jump
  Ref<SceneObject> otherCamera;         // switched off when this ramp's camera takes over
  Ref<SceneObject> otherCameraTrigger;  // off at start, on when this ramp's camera takes over
  Ref<SmoothLookAt> smooth;             // aims the ramp's camera at the car
  bool isCameraSwitched = false;
  Ref<SceneObject> Target;              // the car a vehicle-switch ramp chose
  bool isVehicleSwitcher = false;
  std::vector<Ref<CarController>> currentCarController;  // the cars a vehicle-switch ramp chooses from
  Ref<SceneObject> Particles;           // not read
  bool isFinishPoint = false;
  MConstants::TRICKS currentTrick = MConstants::TRICKS::JUMP;

  // "JUMP", "LOOP" ... as the tricks are named; "" for NONE.
  static std::string TrickName(MConstants::TRICKS trick);

  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  // Starts the camera and slow motion aimed at `other`; nothing while they run.
  void SwitchCamera(Transform* other);
  void ResetCamera();
};

}  // namespace wv
