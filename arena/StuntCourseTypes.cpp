/*
 * Describes the arena's stunt and course components to the type registry: a string name for each
 * type, its fields and methods bound as member pointers, and for some types a check function. The
 * checks are local to this file and share one contract: an empty string means the component
 * passes, and other text says what is missing. Each check judges from its own component, so a
 * whole course is covered by several of them acting together. Both registration functions work
 * only on the registry passed in and keep no state here.
 */
#include "arena/StuntCourseTypes.h"

#include "arena/CameraTrigger.h"
#include "arena/CheckPoint.h"
#include "arena/CheckPointController.h"
#include "arena/CreateCheckPoint.h"
#include "arena/CurtainFade.h"
#include "arena/FinishCameraController.h"
#include "arena/FinishLineController.h"
#include "arena/FinishPointMechanism.h"
#include "arena/FreeModeVehicleCreater.h"
#include "arena/Helper.h"
#include "arena/NosController.h"
#include "arena/RampController.h"
#include "arena/RampTrigger.h"
#include "arena/RefuleMechanism.h"
#include "arena/SemiHurdleController.h"
#include "arena/VehicleSwitcher.h"
#include "arena/WindArea.h"
#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "vehicle/CarController.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/SmoothLookAt.h"

namespace wv {

namespace {

// Only the main camera is demanded; a ramp whose otherCamera, Target or Particles is empty still
// passes.
std::string CheckRamp(const RampController& r) {
  if (!r.camera) return "the ramp has no camera (camera)";
  return {};
}

// Looks no further than the link itself; whether that ramp has a camera is left to the ramp's own
// check.
std::string CheckRampTrigger(const RampTrigger& t) {
  if (!t.ramp) return "the ramp trigger has no ramp (ramp)";
  return {};
}

// The target is tested first, and on every checkpoint. The chain is checked from a start point
// alone, so a course with one start reports a chain problem once rather than once per checkpoint.
std::string CheckCheckPoint(const CheckPoint& c) {
  if (!c.target) return "the checkpoint has no target (target)";
  if (c.isStartPoint) return c.CheckChain();
  return {};
}

// Returns at the first start point found, so it asks for at least one, not exactly one. A course
// with no checkpoints under it fails as well. What follows the start is left to CheckCheckPoint.
std::string CheckCourse(const CheckPointController& course) {
  for (const CheckPoint* c : course.gameObject()->GetComponentsInChildren<CheckPoint>(true))
    if (c->isStartPoint) return {};
  return "the course has no start checkpoint (isStartPoint) under it";
}

// RampController has a field of the same name that its check does not look at: an empty car fails
// a switch zone but passes on a ramp.
std::string CheckSwitcher(const VehicleSwitcher& v) {
  if (!v.currentCarController) return "the switch zone has no car to switch to (currentCarController)";
  return {};
}

}  // namespace

// Each string is the registered name and is independent of the C++ member beside it: renaming a
// member stops the build here, while editing a string still compiles and changes the registered
// name. Keep the unusual spellings as they are.
void RegisterStuntTypes(TypeRegistry& r) {
  r.ComponentType<WindArea>("WindArea").field("strength", &WindArea::strength).field("direction", &WindArea::direction);
  r.ComponentType<RampController>("RampController")
      .field("camera", &RampController::camera)
      .field("otherCamera", &RampController::otherCamera)
      .field("otherCameraTrigger", &RampController::otherCameraTrigger)
      .field("smooth", &RampController::smooth)
      .field("isCameraSwitched", &RampController::isCameraSwitched)
      .field("Target", &RampController::Target)
      .field("isVehicleSwitcher", &RampController::isVehicleSwitcher)
      .field("currentCarController", &RampController::currentCarController)
      .field("Particles", &RampController::Particles)
      .field("isFinishPoint", &RampController::isFinishPoint)
      .field("currentTrick", &RampController::currentTrick)
      .method("ResetCamera", &RampController::ResetCamera)
      .validate(CheckRamp);
  r.ComponentType<RampTrigger>("RampTrigger").field("ramp", &RampTrigger::ramp).validate(CheckRampTrigger);
  r.ComponentType<RefuleMechanism>("RefuleMechanism")
      .field("m_LastRealTime", &RefuleMechanism::m_LastRealTime)
      .method("showAd", &RefuleMechanism::showAd);
  r.ComponentType<NosController>("NosController")
      .field("carController", &NosController::carController)
      .field("nosParticles", &NosController::nosParticles)
      .field("defaultParticles", &NosController::defaultParticles);
}

void RegisterCourseTypes(TypeRegistry& r) {
  r.ComponentType<CheckPointController>("CheckPointController")
      .field("targetCheckPoint", &CheckPointController::targetCheckPoint)
      .field("pickAudioSource", &CheckPointController::pickAudioSource)
      .field("resetPoint", &CheckPointController::resetPoint)
      .field("totalCheckPoints", &CheckPointController::totalCheckPoints)
      .field("checkPointsPassed", &CheckPointController::checkPointsPassed)
      .method("PlayPickSound", &CheckPointController::PlayPickSound)
      .validate(CheckCourse);
  // isStartPoint steers two checks: CheckCourse searches for it, and CheckCheckPoint calls
  // CheckChain only where it is set.
  r.ComponentType<CheckPoint>("CheckPoint")
      .field("nextPoint", &CheckPoint::nextPoint)
      .field("isFinishPoint", &CheckPoint::isFinishPoint)
      .field("isStartPoint", &CheckPoint::isStartPoint)
      .field("target", &CheckPoint::target)
      .field("isResetPoint", &CheckPoint::isResetPoint)
      .field("checkPointPlane", &CheckPoint::checkPointPlane)
      .validate(CheckCheckPoint);
  r.ComponentType<Helper>("Helper").field("Target", &Helper::Target).field("DistanceToHide", &Helper::DistanceToHide);
  r.ComponentType<FinishPointMechanism>("FinishPointMechanism")
      .field("isfinishLineCorectChecker", &FinishPointMechanism::isfinishLineCorectChecker)
      .field("hurdle", &FinishPointMechanism::hurdle);
  r.ComponentType<FinishLineController>("FinishLineController")
      .field("isValidFinishLineCrossing", &FinishLineController::isValidFinishLineCrossing)
      .field("currentRountLaps", &FinishLineController::currentRountLaps)
      .field("cylinder", &FinishLineController::cylinder)
      .field("enterTime", &FinishLineController::enterTime)
      .method("gameOver", &FinishLineController::gameOver)
      .method("IncreamentRoundLaps", &FinishLineController::IncreamentRoundLaps);
  r.ComponentType<FinishCameraController>("FinishCameraController")
      .field("CamerasList", &FinishCameraController::CamerasList)
      .field("smoothFollow", &FinishCameraController::smoothFollow)
      .field("index", &FinishCameraController::index)
      .field("Target", &FinishCameraController::Target)
      .method("ActiveNextCamera", &FinishCameraController::ActiveNextCamera)
      .method("FreezVehicle", &FinishCameraController::FreezVehicle);
  r.ComponentType<CameraTrigger>("CameraTrigger").field("StoryCamera", &CameraTrigger::StoryCamera);
  r.ComponentType<VehicleSwitcher>("VehicleSwitcher")
      .field("currentCarController", &VehicleSwitcher::currentCarController)
      .validate(CheckSwitcher);
  // OnEnable of this class passes the same "AlterNate" string to CancelInvoke and InvokeRepeating,
  // so a rename has to cover both places. It also flips isFirst before showing anything: a value
  // of false here makes List1 the first set shown, and true makes it List2.
  r.ComponentType<SemiHurdleController>("SemiHurdleController")
      .field("List1", &SemiHurdleController::List1)
      .field("List2", &SemiHurdleController::List2)
      .field("isFirst", &SemiHurdleController::isFirst)
      .method("AlterNate", &SemiHurdleController::AlterNate);
  r.ComponentType<CreateCheckPoint>("CreateCheckPoint")
      .field("parent", &CreateCheckPoint::parent)
      .field("clone", &CreateCheckPoint::clone)
      .field("transformPos", &CreateCheckPoint::transformPos)
      .method("createObject", &CreateCheckPoint::createObject);
  // Registered by name alone, with no fields, methods or check.
  r.ComponentType<FreeModeVehicleCreater>("FreeModeVehicleCreater");
  r.ComponentType<CurtainFade>("CurtainFade").field("duration", &CurtainFade::duration);
}

}  // namespace wv
