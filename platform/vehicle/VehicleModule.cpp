/*
 * Enters the vehicle package's enums, its components and one plain struct in the type registry
 * under string names. An enum entry pairs each name with a value; a component or struct entry
 * chains its fields, and its methods where it has some, each name tied to a member pointer. The
 * work is one straight run through RegisterVehicleTypes, which keeps no state of its own: what it
 * enters lives in the registry.
 */
#include "vehicle/VehicleModule.h"

#include "core/TypeRegistry.h"
#include "vehicle/VehicleNetworkSync.h"
#include "vehicle/Autopilot.h"
#include "vehicle/BehaviourPreset.h"
#include "vehicle/CarController.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarSounds.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/SmoothLookAt.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/SurfaceMap.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/VehicleWheel.h"
#include "vehicle/WaypointRoute.h"

namespace wv {

// The strings stand apart from the C++ names. Renaming a member stops this from compiling until
// its pointer is changed, while the string can stay, so lookups by the old name still match. A
// member added to a class gets no entry by itself; it needs a line here.
void RegisterVehicleTypes() {
  // The reference matters: a plain auto would ask for a local copy, and the entries would not
  // reach the shared registry.
  auto& reg = TypeRegistry::Get();
  // Names are paired with values one by one, so reordering the enum leaves them right, but a value
  // added to it needs a pair of its own.
  reg.EnumType<WheelAxle>("WheelAxle", {{"Front", WheelAxle::Front}, {"Rear", WheelAxle::Rear}});
  // All is the hazard setting: VehicleLight lights the left and the right indicators for it.
  reg.EnumType<IndicatorMode>("IndicatorMode", {{"Off", IndicatorMode::Off},
                                                {"Left", IndicatorMode::Left},
                                                {"Right", IndicatorMode::Right},
                                                {"All", IndicatorMode::All}});
  // Each kind has a case in VehicleLight::Brightness. A new one needs an entry here and a case
  // there, since a kind without a case falls through to 0 and stays dark.
  reg.EnumType<VehicleLightKind>("VehicleLightKind", {{"Headlight", VehicleLightKind::Headlight},
                                                      {"HighBeam", VehicleLightKind::HighBeam},
                                                      {"Brake", VehicleLightKind::Brake},
                                                      {"Reverse", VehicleLightKind::Reverse},
                                                      {"IndicatorLeft", VehicleLightKind::IndicatorLeft},
                                                      {"IndicatorRight", VehicleLightKind::IndicatorRight}});
  reg.EnumType<DrivingButtonKind>("DrivingButtonKind", {{"Gas", DrivingButtonKind::Gas},
                                                        {"Brake", DrivingButtonKind::Brake},
                                                        {"Left", DrivingButtonKind::Left},
                                                        {"Right", DrivingButtonKind::Right},
                                                        {"Handbrake", DrivingButtonKind::Handbrake},
                                                        {"Nitro", DrivingButtonKind::Nitro},
                                                        {"LookBack", DrivingButtonKind::LookBack}});

  // Here the numbers behind the names count too, because SurfaceMap works them out from a pixel's
  // red: 0 is Asphalt, 32 Grass, 64 Dirt, up to 160 for Water. A surface inserted in the middle
  // would change what existing pictures mean, and one added after Water also needs kLastSurface
  // moved on, or it is clamped back to Water.
  reg.EnumType<GroundSurface>("GroundSurface", {{"Asphalt", GroundSurface::Asphalt},
                                                {"Grass", GroundSurface::Grass},
                                                {"Dirt", GroundSurface::Dirt},
                                                {"Sand", GroundSurface::Sand},
                                                {"Concrete", GroundSurface::Concrete},
                                                {"Water", GroundSurface::Water}});
  // size has to be above zero along both axes, or each lookup that reaches the picture answers
  // outside. An empty groundLayer switches the layer test off, so a wheel on a ramp then gets the
  // surface the picture shows at that spot.
  reg.ComponentType<SurfaceMap>("SurfaceMap")
      .field("map", &SurfaceMap::map)
      .field("origin", &SurfaceMap::origin)
      .field("size", &SurfaceMap::size)
      .field("outside", &SurfaceMap::outside)
      .field("groundLayer", &SurfaceMap::groundLayer);

  // The field wreck and the method Wreck differ only in the case of a letter, so both have to be
  // spelled exactly.
  reg.ComponentType<CarEffects>("CarEffects")
      .field("dust", &CarEffects::dust)
      .field("sparks", &CarEffects::sparks)
      .field("smoke", &CarEffects::smoke)
      .field("flames", &CarEffects::flames)
      .field("wreck", &CarEffects::wreck)
      .field("engine", &CarEffects::engine)
      .field("damage", &CarEffects::damage)
      .field("smokeFrom", &CarEffects::smokeFrom)
      .field("fireFrom", &CarEffects::fireFrom)
      .field("dustSpeed", &CarEffects::dustSpeed)
      .field("dustPerSecond", &CarEffects::dustPerSecond)
      .field("sparkSpeed", &CarEffects::sparkSpeed)
      .field("charred", &CarEffects::charred)
      .field("wreckSeconds", &CarEffects::wreckSeconds)
      .method("Wreck", &CarEffects::Wreck)
      .method("Repair", &CarEffects::Repair);

  // A plain struct rather than a component, so it goes through StructType and lists fields only.
  reg.StructType<BehaviourPreset>("BehaviourPreset")
      .field("forwardGrip", &BehaviourPreset::forwardGrip)
      .field("sidewaysGrip", &BehaviourPreset::sidewaysGrip)
      .field("rearSidewaysGrip", &BehaviourPreset::rearSidewaysGrip)
      .field("handbrakeRearGrip", &BehaviourPreset::handbrakeRearGrip)
      .field("abs", &BehaviourPreset::abs)
      .field("tcs", &BehaviourPreset::tcs)
      .field("esp", &BehaviourPreset::esp)
      .field("espStrength", &BehaviourPreset::espStrength)
      .field("steeringHelper", &BehaviourPreset::steeringHelper)
      .field("tractionHelper", &BehaviourPreset::tractionHelper)
      .field("counterSteering", &BehaviourPreset::counterSteering)
      .field("angularDrag", &BehaviourPreset::angularDrag)
      .field("antiRoll", &BehaviourPreset::antiRoll)
      .field("downforce", &BehaviourPreset::downforce)
      .field("airStabilizer", &BehaviourPreset::airStabilizer);

  // Tuning values and live state stand side by side here. The headlight switches and indicatorsOn
  // are state that VehicleLight reads at each Update, so a change to them shows on the lamps at
  // their next one. brakeInput, direction and lookBack, which the lamps or PlayerCamera also read,
  // have no entry.
  reg.ComponentType<CarController>("CarController")
      .field("maxEngineTorque", &CarController::maxEngineTorque)
      .field("torqueCurve", &CarController::torqueCurve)
      .field("minEngineRPM", &CarController::minEngineRPM)
      .field("maxEngineRPM", &CarController::maxEngineRPM)
      .field("engineInertia", &CarController::engineInertia)
      .field("engineBraking", &CarController::engineBraking)
      .field("gearRatios", &CarController::gearRatios)
      .field("reverseGearRatio", &CarController::reverseGearRatio)
      .field("finalDriveRatio", &CarController::finalDriveRatio)
      .field("gearShiftUpRPM", &CarController::gearShiftUpRPM)
      .field("gearShiftDownRPM", &CarController::gearShiftDownRPM)
      .field("gearShiftingDelay", &CarController::gearShiftingDelay)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("maxReverseSpeed", &CarController::maxReverseSpeed)
      .field("steerAngle", &CarController::steerAngle)
      .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
      .field("highSpeedSteerAngleAtSpeed", &CarController::highSpeedSteerAngleAtSpeed)
      .field("steeringRate", &CarController::steeringRate)
      .field("brakeTorque", &CarController::brakeTorque)
      .field("handbrakeTorque", &CarController::handbrakeTorque)
      .field("useNitro", &CarController::useNitro)
      .field("nitroFactor", &CarController::nitroFactor)
      .field("nitroDuration", &CarController::nitroDuration)
      .field("nitroRefillTime", &CarController::nitroRefillTime)
      .field("nitroSpeedBonus", &CarController::nitroSpeedBonus)
      .field("nitroAmount", &CarController::nitroAmount)
      .field("fuelInput", &CarController::fuelInput)
      .field("fuelConsumption", &CarController::fuelConsumption)
      .field("handling", &CarController::handling)
      .field("canControl", &CarController::canControl)
      .field("externalController", &CarController::externalController)
      .field("aiControlled", &CarController::aiControlled)
      .field("engineRunning", &CarController::engineRunning)
      .field("lowBeamHeadlightsOn", &CarController::lowBeamHeadlightsOn)
      .field("highBeamHeadlightsOn", &CarController::highBeamHeadlightsOn)
      .field("indicatorsOn", &CarController::indicatorsOn)
      .method("StartEngine", &CarController::StartEngine)
      .method("KillEngine", &CarController::KillEngine)
      .method("SetCanControl", &CarController::SetCanControl)
      .method("ApplyBehaviour", &CarController::ApplyBehaviour);

  // steer, power, brake and handbrake are entered apart from axle, so two wheels on the same axle
  // can be set differently.
  reg.ComponentType<VehicleWheel>("VehicleWheel")
      .field("model", &VehicleWheel::model)
      .field("axle", &VehicleWheel::axle)
      .field("steer", &VehicleWheel::steer)
      .field("power", &VehicleWheel::power)
      .field("brake", &VehicleWheel::brake)
      .field("handbrake", &VehicleWheel::handbrake);

  // A new kind or blinkRate counts from the next Update. A new onColor or offColor reaches the
  // material only when the brightness next changes, as Update writes nothing while it stays the
  // same.
  reg.ComponentType<VehicleLight>("VehicleLight")
      .field("kind", &VehicleLight::kind)
      .field("onColor", &VehicleLight::onColor)
      .field("offColor", &VehicleLight::offColor)
      .field("blinkRate", &VehicleLight::blinkRate);

  reg.ComponentType<CarSounds>("CarSounds")
      .field("engineClip", &CarSounds::engineClip)
      .field("skidClip", &CarSounds::skidClip)
      .field("crashClips", &CarSounds::crashClips)
      .field("engineVolume", &CarSounds::engineVolume)
      .field("minEnginePitch", &CarSounds::minEnginePitch)
      .field("maxEnginePitch", &CarSounds::maxEnginePitch)
      .field("skidVolume", &CarSounds::skidVolume)
      .field("skidSlip", &CarSounds::skidSlip)
      .field("crashVolume", &CarSounds::crashVolume)
      .field("crashSpeed", &CarSounds::crashSpeed)
      .field("minDistance", &CarSounds::minDistance);

  // The steering mode has no entry because it is a global setting, not a field of this component.
  // As a measure for tiltSensitivity, at 2.5 a sideways tilt of 0.2 g comes to half steering,
  // leaving the dead zone aside.
  reg.ComponentType<OnScreenControls>("OnScreenControls")
      .field("controlsEnabled", &OnScreenControls::controlsEnabled)
      .field("tiltSensitivity", &OnScreenControls::tiltSensitivity)
      .field("tiltDeadZone", &OnScreenControls::tiltDeadZone)
      .field("buttonOpacity", &OnScreenControls::buttonOpacity)
      .field("overlayOrder", &OnScreenControls::overlayOrder)
      .method("EnableControls", &OnScreenControls::EnableControls)
      .method("DisableControls", &OnScreenControls::DisableControls);
  reg.ComponentType<DrivingButton>("DrivingButton")
      .field("kind", &DrivingButton::kind)
      .field("center", &DrivingButton::center)
      .field("size", &DrivingButton::size)
      .field("color", &DrivingButton::color);
  // center is in shares of the screen's width and height, but radius of the height alone, which
  // keeps the wheel round on a wide screen. On 1920 by 1080 the defaults give a centre near (326,
  // 799) and a radius of 216 pixels. A maxAngle of zero makes input() read 0. angle has no entry;
  // Track and Release set it.
  reg.ComponentType<SteeringWheel>("SteeringWheel")
      .field("center", &SteeringWheel::center)
      .field("radius", &SteeringWheel::radius)
      .field("maxAngle", &SteeringWheel::maxAngle)
      .field("returnRate", &SteeringWheel::returnRate);

  // SetTarget has no entry, but writing target has much the same effect: LateUpdate sees that the
  // car differs from last_ and snaps behind it. Snap is needed when the car stays the same, for
  // instance after it was moved a long way. A fieldOfViewAtSpeed below 1 counts as 1.
  reg.ComponentType<PlayerCamera>("PlayerCamera")
      .field("target", &PlayerCamera::target)
      .field("distance", &PlayerCamera::distance)
      .field("height", &PlayerCamera::height)
      .field("lookAtHeight", &PlayerCamera::lookAtHeight)
      .field("heightDamping", &PlayerCamera::heightDamping)
      .field("rotationDamping", &PlayerCamera::rotationDamping)
      .field("minFieldOfView", &PlayerCamera::minFieldOfView)
      .field("maxFieldOfView", &PlayerCamera::maxFieldOfView)
      .field("fieldOfViewAtSpeed", &PlayerCamera::fieldOfViewAtSpeed)
      .field("avoidObstacles", &PlayerCamera::avoidObstacles)
      .method("Snap", &PlayerCamera::Snap);
  // These five names also occur on PlayerCamera, but this is a type of its own, with no entries
  // for look-at height, field of view or obstacles.
  reg.ComponentType<FollowCamera>("FollowCamera")
      .field("target", &FollowCamera::target)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("heightDamping", &FollowCamera::heightDamping)
      .field("rotationDamping", &FollowCamera::rotationDamping);
  // damping counts only while smooth is set. Writing target does all that SetTarget does, and an
  // empty target leaves the object facing as it was.
  reg.ComponentType<SmoothLookAt>("SmoothLookAt")
      .field("target", &SmoothLookAt::target)
      .field("damping", &SmoothLookAt::damping)
      .field("smooth", &SmoothLookAt::smooth);

  reg.ComponentType<WaypointRoute>("WaypointRoute")
      .field("loop", &WaypointRoute::loop)
      .field("speed", &WaypointRoute::speed)
      .field("speeds", &WaypointRoute::speeds);
  // useNitro is a field of CarController too. Entries belong to their type, so the same name leads
  // to a different member on each.
  reg.ComponentType<Autopilot>("Autopilot")
      .field("car", &Autopilot::car)
      .field("routeName", &Autopilot::routeName)
      .field("startWaypoint", &Autopilot::startWaypoint)
      .field("waypointRadius", &Autopilot::waypointRadius)
      .field("joinDistance", &Autopilot::joinDistance)
      .field("reportInterval", &Autopilot::reportInterval)
      .field("outOfBoundsTag", &Autopilot::outOfBoundsTag)
      .field("recoverAfter", &Autopilot::recoverAfter)
      .field("useNitro", &Autopilot::useNitro);
  // A further component type needs a block like this one, its header among the includes, and
  // public members, since the pointers are formed outside the class.
  reg.ComponentType<VehicleNetworkSync>("VehicleNetworkSync")
      .field("isDead", &VehicleNetworkSync::isDead)
      .field("followRate", &VehicleNetworkSync::followRate)
      .field("teleportDistance", &VehicleNetworkSync::teleportDistance)
      .field("maxExtrapolation", &VehicleNetworkSync::maxExtrapolation);
}

}  // namespace wv
