/*
 * Gives the type registry the names, fields, callable methods and checks of the enemy cars, their
 * circuits, brake zones and spawn markers, and the walking enemy. The helpers at the top are the
 * checks: each takes a loaded component and returns the first problem found as text, or an empty
 * string when there is none. Checks on objects placed in a level put the level's name in front of
 * the message, while the car's own check does not. The marker check also reads into the car's
 * template, because the car itself does not exist until the marker starts.
 */
#include "arena/EnemyCarTypes.h"

#include "arena/AIRespawner.h"
#include "arena/AITrigger.h"
#include "arena/EnemyScreenSpaceUIScript.h"
#include "arena/EnemyScript.h"
#include "arena/EnemyWalker.h"
#include "arena/EnemySelfCreater.h"
#include "arena/Level.h"
#include "arena/SAICBrakeZone.h"
#include "arena/SAICBrakeZonesContainer.h"
#include "arena/SAICSmartAICar.h"
#include "arena/SAICWaypointsContainer.h"
#include "audio/SoundSource.h"
#include "core/Animator.h"
#include "combat/ExplosionController.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "nav/NavMeshAgent.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace wv {

namespace {

// "level 'Level3'" for an object inside a level's area, else "".
std::string LevelOf(const Component& c) {
  // The walk begins at the component's own object and climbs parent by parent, so the nearest
  // Level wins. The text ends in a colon and a space, which lets callers join their message
  // straight on.
  for (Transform* t = c.transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Level>()) return "level '" + t->gameObject()->name() + "': ";
  // Outside a level the prefix is empty, and the message stands on its own.
  return {};
}

// Whether a template's root object carries a component of `type` (also
// through a template it is itself an instance of).
bool TemplateHas(const Template& tmpl, const std::string& type, int depth = 0) {
  // The template is searched as data, without creating an object from it.
  const Value& root = tmpl.root();
  // Only the root's own component list is read, and the type name must match exactly. A component
  // on a child object does not count, which suits EnemySelfCreater: it asks the root of the new
  // copy for its car component.
  if (const Value* comps = root.find("components"); comps && comps->isArray())
    for (const Value& c : comps->asArray())
      if (c.getString("$type", "") == type) return true;
  // A root may name another template as its base, and the component may come from there. The depth
  // limit ends the search even if templates name each other in a circle: with depth starting at 0,
  // at most nine templates are looked at, the first one and eight bases.
  if (const Value* base = root.find("template"); base && base->isString() && depth < 8) {
    std::string err;
    // A base that fails to load counts as not having the component, and the text in err is not
    // passed on.
    if (auto inner = Assets::Load<Template>(base->asString(), &err)) return TemplateHas(*inner, type, depth + 1);
  }
  return false;
}

// Checks a spawn marker before it is used. Reserve markers leave first, since
// EnemySelfCreater::Start overwrites their eneyVehicle anyway.
std::string CheckMarker(const EnemySelfCreater& m) {
  // A reserve marker's car comes from the session's reserve templates.
  if (m.IsReserve) return {};
  // This test has to come before the next one, which dereferences the template.
  if (!m.eneyVehicle) return LevelOf(m) + "the enemy marker has no car template (eneyVehicle)";
  // EnemySelfCreater::Start hands the circuit and follow flags over only if the copy has this
  // component. Without it the enemy would still be created and counted, but would get none of
  // them.
  if (!TemplateHas(*m.eneyVehicle, "SAICSmartAICar"))
    return LevelOf(m) + "the car template '" + m.eneyVehicle.name() + "' has no SAICSmartAICar";
  return {};
}

// A circuit needs at least one waypoint; whether the entries themselves are set is not looked at
// here.
std::string CheckCircuit(const SAICWaypointsContainer& c) {
  if (c.waypoints.empty()) return LevelOf(c) + "the waypoint circuit has no waypoints";
  return {};
}

// Checks a car's parts first, then its gearbox tables, then single numbers. The first failure ends
// the check, so a car with several problems reports them one at a time.
std::string CheckCar(const SAICSmartAICar& car) {
  // The body is looked for on the car's own object; the rigid field is not consulted.
  if (!car.GetComponent<Rigidbody>()) return "the enemy car has no Rigidbody";
  // The four named wheel fields are what counts here, not the allWheelColliders list.
  if (!car.FrontLeftWheelCollider || !car.FrontRightWheelCollider || !car.RearLeftWheelCollider ||
      !car.RearRightWheelCollider)
    return "the enemy car needs all four wheel colliders";
  // This comes before the table checks because they compare against totalGears: with 0 gears, two
  // empty tables would pass both.
  if (car.totalGears < 1) return "totalGears must be at least 1";
  // A table may be longer than the gear count but not shorter: 4 speeds for 5 gears are refused, 6
  // are accepted. The cast makes both sides signed, since size() is unsigned.
  if (static_cast<int>(car.gearSpeed.size()) < car.totalGears)
    return Str("gearSpeed has ", car.gearSpeed.size(), " entries for ", car.totalGears, " gears");
  // The whole list is tested, including entries beyond totalGears. Writing the test as not above 0
  // also refuses NaN, which a plain "g <= 0" would let through.
  for (float g : car.gearSpeed)
    if (!(g > 0)) return "every gearSpeed entry must be above 0";
  // Each gear needs a torque curve of its own, under the same rule as the speeds; the content of
  // the curves is not checked.
  if (static_cast<int>(car.engineTorqueCurve.size()) < car.totalGears)
    return Str("engineTorqueCurve has ", car.engineTorqueCurve.size(), " curves for ", car.totalGears, " gears");
  // As with the gear speeds, this form turns down zero, negative numbers and NaN alike.
  if (!(car.highSpeedSteerAngleAtSpeed > 0)) return "highSpeedSteerAngleAtSpeed must be above 0";
  // The health bar divides HP by maxHP each frame, so a zero here would give it no usable share.
  if (car.maxHP <= 0) return "maxHP must be above 0";
  return {};
}

}  // namespace

// Each quoted name is tied to a C++ member here. CheckMarker searches templates for the text
// "SAICSmartAICar", so renaming that type in this function means changing the text there as well,
// or every non-reserve marker would be refused.
void RegisterEnemyCarTypes(TypeRegistry& r) {
  r.EnumType<WheelType>("WheelType", {{"FWD", WheelType::FWD}, {"RWD", WheelType::RWD}, {"AWD", WheelType::AWD}});
  // Tuning values such as maxHP and gearSpeed are listed together with running state such as
  // speed, HP and currentGear. Odd spellings, RsetByPosiotion among them, follow the C++ members
  // exactly.
  r.ComponentType<SAICSmartAICar>("SAICSmartAICar")
      .field("rigid", &SAICSmartAICar::rigid)
      .field("waypointsContainer", &SAICSmartAICar::waypointsContainer)
      .field("currentWaypoint", &SAICSmartAICar::currentWaypoint)
      .field("newInputSteer", &SAICSmartAICar::newInputSteer)
      .field("reversing", &SAICSmartAICar::reversing)
      .field("isInPlayerContact", &SAICSmartAICar::isInPlayerContact)
      .field("resetTime", &SAICSmartAICar::resetTime)
      .field("steerInput", &SAICSmartAICar::steerInput)
      .field("motorInput", &SAICSmartAICar::motorInput)
      .field("brakeInput", &SAICSmartAICar::brakeInput)
      .field("maximumSpeedInBrakeZone", &SAICSmartAICar::maximumSpeedInBrakeZone)
      .field("inBrakeZone", &SAICSmartAICar::inBrakeZone)
      .field("lap", &SAICSmartAICar::lap)
      .field("totalWaypointPassed", &SAICSmartAICar::totalWaypointPassed)
      .field("nextWaypointPassRadius", &SAICSmartAICar::nextWaypointPassRadius)
      .field("ignoreWaypointNow", &SAICSmartAICar::ignoreWaypointNow)
      .field("navigator", &SAICSmartAICar::navigator)
      .field("navigatorObject", &SAICSmartAICar::navigatorObject)
      .field("maximumSpeed", &SAICSmartAICar::maximumSpeed)
      .field("speed", &SAICSmartAICar::speed)
      .field("currentLap", &SAICSmartAICar::currentLap)
      .field("currentCheckPointId", &SAICSmartAICar::currentCheckPointId)
      .field("startTime", &SAICSmartAICar::startTime)
      .field("endTime", &SAICSmartAICar::endTime)
      .field("isRaceFinished", &SAICSmartAICar::isRaceFinished)
      .field("lapWaypointMark", &SAICSmartAICar::lapWaypointMark)
      .field("playerMain", &SAICSmartAICar::playerMain)
      .field("FollowPlayer", &SAICSmartAICar::FollowPlayer)
      .field("isSemiFollowPlayer", &SAICSmartAICar::isSemiFollowPlayer)
      .field("enemyUIScript", &SAICSmartAICar::enemyUIScript)
      .field("maxHP", &SAICSmartAICar::maxHP)
      .field("HP", &SAICSmartAICar::HP)
      .field("damage", &SAICSmartAICar::damage)
      .field("damageToPlayer", &SAICSmartAICar::damageToPlayer)
      .field("isDead", &SAICSmartAICar::isDead)
      .field("isDamageEnabled", &SAICSmartAICar::isDamageEnabled)
      .field("explosionController", &SAICSmartAICar::explosionController)
      .field("preferAI", &SAICSmartAICar::preferAI)
      .field("crashAudio", &SAICSmartAICar::crashAudio)
      .field("crashClips", &SAICSmartAICar::crashClips)
      .field("FrontLeftWheelTransform", &SAICSmartAICar::FrontLeftWheelTransform)
      .field("FrontRightWheelTransform", &SAICSmartAICar::FrontRightWheelTransform)
      .field("RearLeftWheelTransform", &SAICSmartAICar::RearLeftWheelTransform)
      .field("RearRightWheelTransform", &SAICSmartAICar::RearRightWheelTransform)
      .field("FrontLeftWheelCollider", &SAICSmartAICar::FrontLeftWheelCollider)
      .field("FrontRightWheelCollider", &SAICSmartAICar::FrontRightWheelCollider)
      .field("RearLeftWheelCollider", &SAICSmartAICar::RearLeftWheelCollider)
      .field("RearRightWheelCollider", &SAICSmartAICar::RearRightWheelCollider)
      .field("allWheelColliders", &SAICSmartAICar::allWheelColliders)
      .field("antiRoll", &SAICSmartAICar::antiRoll)
      .field("obstacleLayers", &SAICSmartAICar::obstacleLayers)
      .field("wideRayLength", &SAICSmartAICar::wideRayLength)
      .field("tightRayLength", &SAICSmartAICar::tightRayLength)
      .field("sideRayLength", &SAICSmartAICar::sideRayLength)
      .field("raycasting", &SAICSmartAICar::raycasting)
      .field("COM", &SAICSmartAICar::COM)
      .field("_wheelTypeChoise", &SAICSmartAICar::_wheelTypeChoise)
      .field("engineTorqueCurve", &SAICSmartAICar::engineTorqueCurve)
      .field("engineTorque", &SAICSmartAICar::engineTorque)
      .field("brakeTorque", &SAICSmartAICar::brakeTorque)
      .field("minimumEngineRPM", &SAICSmartAICar::minimumEngineRPM)
      .field("maximumEngineRPM", &SAICSmartAICar::maximumEngineRPM)
      .field("engineRPM", &SAICSmartAICar::engineRPM)
      .field("steerAngle", &SAICSmartAICar::steerAngle)
      .field("highSpeedSteerAngle", &SAICSmartAICar::highSpeedSteerAngle)
      .field("highSpeedSteerAngleAtSpeed", &SAICSmartAICar::highSpeedSteerAngleAtSpeed)
      .field("defsteerAngle", &SAICSmartAICar::defsteerAngle)
      .field("currentGear", &SAICSmartAICar::currentGear)
      .field("totalGears", &SAICSmartAICar::totalGears)
      .field("changingGear", &SAICSmartAICar::changingGear)
      .field("gearSpeed", &SAICSmartAICar::gearSpeed)
      .field("acceleration", &SAICSmartAICar::acceleration)
      .field("lastVelocity", &SAICSmartAICar::lastVelocity)
      .field("engineAudio", &SAICSmartAICar::engineAudio)
      .field("skidAudio", &SAICSmartAICar::skidAudio)
      .field("engineClip", &SAICSmartAICar::engineClip)
      .field("skidClip", &SAICSmartAICar::skidClip)
      .field("rotationValueFL", &SAICSmartAICar::rotationValueFL)
      .field("rotationValueFR", &SAICSmartAICar::rotationValueFR)
      .field("rotationValueRL", &SAICSmartAICar::rotationValueRL)
      .field("rotationValueRR", &SAICSmartAICar::rotationValueRR)
      .field("rotationValueExtra", &SAICSmartAICar::rotationValueExtra)
      .field("wheelSmoke", &SAICSmartAICar::wheelSmoke)
      .field("wheelParticles", &SAICSmartAICar::wheelParticles)
      .field("chassis", &SAICSmartAICar::chassis)
      .field("horizontalLean", &SAICSmartAICar::horizontalLean)
      .field("verticalLean", &SAICSmartAICar::verticalLean)
      .field("info", &SAICSmartAICar::info)
      .method("doDamage", &SAICSmartAICar::doDamage)
      .method("EnableDamage", &SAICSmartAICar::EnableDamage)
      .method("ResetPreferAI", &SAICSmartAICar::ResetPreferAI)
      .method("ToggleMode", &SAICSmartAICar::ToggleMode)
      .method("FinishRace", &SAICSmartAICar::FinishRace)
      .method("RsetByPosiotion", &SAICSmartAICar::RsetByPosiotion)
      .validate(CheckCar);
  r.ComponentType<SAICWaypointsContainer>("SAICWaypointsContainer")
      .field("waypoints", &SAICWaypointsContainer::waypoints)
      .validate(CheckCircuit);
  // The check is a small lambda because it needs one comparison; NaN fails it too, since it is not
  // above 0.
  r.ComponentType<SAICBrakeZone>("SAICBrakeZone")
      .field("targetSpeed", &SAICBrakeZone::targetSpeed)
      .validate([](const SAICBrakeZone& z) -> std::string {
        return z.targetSpeed > 0 ? std::string() : LevelOf(z) + "a brake zone's targetSpeed must be above 0";
      });
  // There is no check here, so an empty list of brake zones is accepted, unlike an empty circuit.
  r.ComponentType<SAICBrakeZonesContainer>("SAICBrakeZonesContainer")
      .field("brakeZones", &SAICBrakeZonesContainer::brakeZones);
  // The shared counter index and the created car are left out: both are set while the game runs
  // and do not belong to a marker's settings.
  r.ComponentType<EnemySelfCreater>("EnemySelfCreater")
      .field("eneyVehicle", &EnemySelfCreater::eneyVehicle)
      .field("waypointsContainer", &EnemySelfCreater::waypointsContainer)
      .field("FollowPlayer", &EnemySelfCreater::FollowPlayer)
      .field("isSemiFollowPlayer", &EnemySelfCreater::isSemiFollowPlayer)
      .field("level", &EnemySelfCreater::level)
      .field("IsReserve", &EnemySelfCreater::IsReserve)
      .validate(CheckMarker);
  // Start looks up enemyScript and selfRenderer itself, and healthSlider when there is a panel, so
  // values set for these beforehand can be replaced.
  r.ComponentType<EnemyScreenSpaceUIScript>("EnemyScreenSpaceUIScript")
      .field("enemyScript", &EnemyScreenSpaceUIScript::enemyScript)
      .field("healthPanelOffset", &EnemyScreenSpaceUIScript::healthPanelOffset)
      .field("healthPanel", &EnemyScreenSpaceUIScript::healthPanel)
      .field("enemyName", &EnemyScreenSpaceUIScript::enemyName)
      .field("healthSlider", &EnemyScreenSpaceUIScript::healthSlider)
      .field("depthUIScript", &EnemyScreenSpaceUIScript::depthUIScript)
      .field("selfRenderer", &EnemyScreenSpaceUIScript::selfRenderer);
  // ResetPreferAI is registered under the same name on the car and on this trigger, as two
  // separate methods.
  r.ComponentType<AITrigger>("AITrigger")
      .field("aiCar", &AITrigger::aiCar)
      .method("ResetPreferAI", &AITrigger::ResetPreferAI);
  r.ComponentType<AIRespawner>("AIRespawner").field("respawnPoint", &AIRespawner::respawnPoint);
  // EnemyScript passes showHitParticles, deactiveHealthPanel and destroyVehicle to Invoke as text,
  // so these names must stay the same in both places. HitMultiplier and DamageMultiplier are
  // listed too, but Start computes both afresh.
  r.ComponentType<EnemyScript>("EnemyScript")
      .field("enemyUIScript", &EnemyScript::enemyUIScript)
      .field("maxHP", &EnemyScript::maxHP)
      .field("HP", &EnemyScript::HP)
      .field("animator", &EnemyScript::animator)
      .field("isDead", &EnemyScript::isDead)
      .field("damage", &EnemyScript::damage)
      .field("blood", &EnemyScript::blood)
      .field("SpeedMoveSpeed", &EnemyScript::SpeedMoveSpeed)
      .field("InAttackDistance", &EnemyScript::InAttackDistance)
      .field("RayPoint", &EnemyScript::RayPoint)
      .field("isRunningMode", &EnemyScript::isRunningMode)
      .field("delayToAttackParticles", &EnemyScript::delayToAttackParticles)
      .field("DamageMultiplier", &EnemyScript::DamageMultiplier)
      .field("HitMultiplier", &EnemyScript::HitMultiplier)
      .field("BodyMaterials", &EnemyScript::BodyMaterials)
      .field("bodMeshRenderer", &EnemyScript::bodMeshRenderer)
      .field("Index", &EnemyScript::Index)
      .method("doDamage", &EnemyScript::doDamage)
      .method("Attack", &EnemyScript::Attack)
      .method("showHitParticles", &EnemyScript::showHitParticles)
      .method("deactiveHealthPanel", &EnemyScript::deactiveHealthPanel)
      .method("destroyVehicle", &EnemyScript::destroyVehicle);
  // The first three may be left unset, as Start then looks for them on the walker. The time of the
  // next attack is private and not listed, so it starts at 0.
  r.ComponentType<EnemyWalker>("EnemyWalker")
      .field("enemy", &EnemyWalker::enemy)
      .field("animator", &EnemyWalker::animator)
      .field("agent", &EnemyWalker::agent)
      .field("attackDistance", &EnemyWalker::attackDistance)
      .field("attackInterval", &EnemyWalker::attackInterval);
}

}  // namespace wv
