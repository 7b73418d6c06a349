/*
 * Drives one enemy car round a circuit of waypoints or after the player, and wrecks it once its
 * health is gone. Each physics step applies the inputs worked out in the step before, then asks
 * the path finder and six obstacle rays for the next ones, while a timer decides when a stuck car
 * backs out. The frame update adds gear changes, wheel models, skid sound, smoke and lean.
 * Contacts and trigger volumes feed the same state with damage, player contact and brake zones. A
 * wreck still runs the driving step, which keeps its brakes locked.
 */
#include "arena/SAICSmartAICar.h"

#include <algorithm>
#include <cmath>

#include "arena/EnemyScreenSpaceUIScript.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/SAICBrakeZone.h"
#include "arena/SAICWaypointsContainer.h"
#include "audio/SoundSource.h"
#include "combat/ExplosionController.h"
#include "combat/PlayerDamage.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Project.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"
#include "math/Random.h"
#include "nav/NavMeshAgent.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "physics/WheelHit.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "render/ParticleSystem.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

namespace {

// A contact or volume of the player's car: its body collider or the car itself.
// A car of the vehicle package that is not the player's active one (a car
// parked for a vehicle switch, the car left behind by one) is not the player.
bool IsPlayerObject(const SceneObject* o) {
  if (!o || !(o->CompareTag("Player") || o->CompareTag("PlayerCollider"))) return false;
  // The tag alone decides when there is no active vehicle or the object's root carries no
  // CarController; otherwise that controller must be the active one.
  CarController* active = VehicleRegistry::activePlayerVehicle();
  CarController* car = o->transform()->root()->gameObject()->GetComponent<CarController>();
  return !active || !car || car == active;
}

bool TouchesPlayer(const Collision& c) {
  // The touched object may be an untagged part of the car, so the body it belongs to is tried as
  // well.
  if (IsPlayerObject(c.gameObject)) return true;
  return c.rigidbody && IsPlayerObject(c.rigidbody->gameObject());
}

bool IsMissile(const Collision& c) {
  if (c.gameObject && c.gameObject->CompareTag("Missile")) return true;
  return c.rigidbody && c.rigidbody->gameObject()->CompareTag("Missile");
}

// clamp(x, lo, hi) testing the lower bound first, as the input shaping needs
// when lo > hi (the motor's ceiling can fall below its floor in a brake zone).
float ClampLowFirst(float x, float lo, float hi) {
  // With x 0.3, lo 0.5 and hi 0.4 this returns 0.5: the floor wins. std::clamp requires lo <= hi
  // and so can't be used here.
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

float Slip(WheelCollider* wc, bool sideways) {
  WheelHit hit;
  // A wheel in the air counts as not slipping.
  if (!wc || !wc->GetGroundHit(hit)) return 0;
  return sideways ? hit.sidewaysSlip : hit.forwardSlip;
}

}  // namespace

// The health a missile leaves an undamaged car, since OnCollisionEnter deals maxHP minus this
// value. Level 1 gives 6, level 5 gives 30, and from level 10 on it stays at 60. With a maxHP of
// 100, a missile on level 5 therefore deals 70.
float SAICSmartAICar::MissileDamageRatio(int levelNumber) {
  return std::min(10.0f * static_cast<float>(levelNumber) * 0.6f, 60.0f);
}

// ---------------------------------------------------------------- lifecycle

std::vector<Ref<SAICSmartAICar>>& SAICSmartAICar::registry() {
  static std::vector<Ref<SAICSmartAICar>> cars;
  return cars;
}

// Drops the entries of destroyed cars first, so the list handed out holds no null. The pointers
// are plain ones: use them at once rather than keeping them, as a car may be destroyed later.
// Wrecked cars are still included.
std::vector<SAICSmartAICar*> SAICSmartAICar::All() {
  auto& cars = registry();
  std::erase_if(cars, [](const Ref<SAICSmartAICar>& c) { return !c; });
  std::vector<SAICSmartAICar*> out;
  out.reserve(cars.size());
  for (auto& c : cars) out.push_back(c.get());
  return out;
}

void SAICSmartAICar::Awake() { registry().emplace_back(this); }

void SAICSmartAICar::OnDestroy() {
  std::erase_if(registry(), [this](const Ref<SAICSmartAICar>& c) { return !c || c.get() == this; });
}

void SAICSmartAICar::OnEnable() {
  startTime = Time::time();
  // A random finish time 800 to 1000 s ahead, which FinishRace replaces with the real one.
  endTime = Time::time() + static_cast<float>(Random::Range(800, 1000));
}

void SAICSmartAICar::Start() {
  currentLap = 1;
  rigid = GetComponent<Rigidbody>();
  allWheelColliders.clear();
  for (WheelCollider* wc : gameObject()->GetComponentsInChildren<WheelCollider>(true)) allWheelColliders.emplace_back(wc);
  if (!waypointsContainer) waypointsContainer = FindObjectOfType<SAICWaypointsContainer>();

  // Sounds and wheel smoke.
  engineAudio = CreateAudioSource("engineSound", 5, 1, engineClip, true, true, false);
  // The skid loop plays from the start at volume 0, because updateSkid moves only the volume and
  // doesn't start the source.
  skidAudio = CreateAudioSource("skidSound", 5, 0, skidClip, true, true, false);
  wheelParticles.clear();
  if (wheelSmoke) {
    for (auto& ref : allWheelColliders) {
      WheelCollider* wc = ref.get();
      if (!wc) continue;
      Transform* wt = wc->transform();
      SceneObject* smoke = SceneObject::Instantiate(*wheelSmoke, wt->position(), wt->rotation());
      if (!smoke) continue;
      ParticleSystem* ps = smoke->GetComponentInChildren<ParticleSystem>(true);
      // Smoke stays off until updateSmoke sees the wheel slip.
      if (ps) ps->emissionEnabled = false;
      wheelParticles.emplace_back(ps);
      smoke->transform()->SetParent(wt, true);
      smoke->transform()->SetLocalPosition(Vector3::zero());
    }
  }

  // The path finder lives on a child that is put back at the car's origin every frame.
  SceneObject* nav = SceneObject::Create("Navigator", transform());
  nav->transform()->SetLocalPosition(Vector3::zero());
  auto* agent = nav->AddComponent<NavMeshAgent>();
  agent->radius = 1;
  // A speed of 1 keeps the agent's desired velocity at a length of about 1 or less, so
  // NavigationStep can use its parts directly as steering and throttle. A higher value would
  // saturate both inputs.
  agent->speed = 1;
  agent->height = 1;
  agent->avoidancePriority = 99;
  agent->updatePosition = false;  // the car drives; the agent only says where
  navigator = agent;
  navigatorObject = nav;

  setUpPhysics();

  if (PlayerDataController* store = PlayerDataController::Instance) {
    float rank = static_cast<float>(store->playerData.Rank);
    // Each rank adds a tenth of the base speed: 100 at rank 3 becomes 130. The cap of 200 also
    // lowers a base that is already above it.
    maximumSpeed = std::min(maximumSpeed + maximumSpeed / 10.0f * rank, 200.0f);
  }
  playerMain = SceneObject::FindWithTag("PlayerTarget");
  // ToggleMode books itself again, so the car changes between chasing and the circuit every 15 s
  // until wreck cancels it.
  if (isSemiFollowPlayer) Invoke("ToggleMode", 15);
}

void SAICSmartAICar::setUpPhysics() {
  applyCenterOfMass();
  if (Rigidbody* body = rigid.get()) body->maxAngularVelocity = 3;
  // DrivingStep overwrites steerAngle in every step, so the full low-speed angle is kept here.
  // Blending from steerAngle itself would make the angle shrink step by step.
  defsteerAngle = steerAngle;
}

void SAICSmartAICar::applyCenterOfMass() {
  Rigidbody* body = rigid.get();
  Transform* com = COM.get();
  if (!body || !com) return;
  // The offset is scaled by the car's own scale: a y of -0.5 on a car scaled by 2 becomes -1.
  body->SetCenterOfMass(Vector3::Scale(com->localPosition(), transform()->localScale()));
}

SceneObject* SAICSmartAICar::player() {
  // The player is the registry's active car: after a vehicle switch the new
  // one (its "PlayerTarget" point), never a car parked in the scene.
  if (CarController* car = VehicleRegistry::activePlayerVehicle()) {
    SceneObject* at = playerMain.get();
    // The cached point is kept while it hangs under the active car. Otherwise it is looked up
    // among that car's direct children, and the car itself serves when none has the tag.
    if (!at || at->transform()->root() != car->transform()) {
      at = car->gameObject();
      for (Transform* t : car->transform()->children())
        if (t->gameObject()->CompareTag("PlayerTarget")) at = t->gameObject();
      playerMain = at;
    }
    return at;
  }
  // The player's car can be replaced (a respawn, a vehicle switch): look again, now and then.
  if (!playerMain && Time::time() >= nextPlayerSearch_) {
    playerMain = SceneObject::FindWithTag("PlayerTarget");
    // The search by tag is limited to one every half second while nothing is found.
    nextPlayerSearch_ = Time::time() + 0.5f;
  }
  return playerMain.get();
}

// The order matters: DrivingStep refreshes speed, which the later steps read, and applies the
// inputs of the previous step. ObstacleRays and RecoveryStep run after NavigationStep, so their
// correction and the reversing flag reach the steering in the next step.
void SAICSmartAICar::FixedUpdate() {
  float dt = Time::deltaTime();
  DrivingStep(dt);
  if (isDead) return;  // a wreck neither navigates nor recovers
  NavigationStep();
  // A car that finished its race stands: no swerving, no backing out.
  if (!isRaceFinished) {
    ObstacleRays();
    RecoveryStep(dt);
  }
  AntiRollStep();
}

void SAICSmartAICar::Update() {
  float dt = Time::deltaTime();
  alignWheel(FrontLeftWheelCollider.get(), FrontLeftWheelTransform.get(), rotationValueFL, true, dt);
  alignWheel(FrontRightWheelCollider.get(), FrontRightWheelTransform.get(), rotationValueFR, true, dt);
  alignWheel(RearLeftWheelCollider.get(), RearLeftWheelTransform.get(), rotationValueRL, false, dt);
  alignWheel(RearRightWheelCollider.get(), RearRightWheelTransform.get(), rotationValueRR, false, dt);
  updateSkid(dt);
  GearboxStep();
  updateLean(dt);
  updateSmoke();
  if (SceneObject* nav = navigatorObject.get()) nav->transform()->SetLocalPosition(Vector3::zero());
}

// ---------------------------------------------------------------- driving

float SAICSmartAICar::ApplySteering() const { return Mathf::Clamp(steerAngle * steerInput, -steerAngle, steerAngle); }

float SAICSmartAICar::ApplyWheelMotorTorque() const {
  if (changingGear) return 0;
  float c = 1;
  if (currentGear >= 0 && currentGear < static_cast<int>(engineTorqueCurve.size()))
    c = engineTorqueCurve[static_cast<size_t>(currentGear)].Evaluate(speed);
  if (reversing) return -engineTorque * Mathf::Clamp01(motorInput) * c;
  return engineTorque * Mathf::Clamp01(motorInput - brakeInput / 1.5f) * c;
}

// Reversing frees the brakes, since a brake input from hard steering would work against the
// backward drive.
float SAICSmartAICar::ApplyWheelBrakeTorque() const { return reversing ? 0.0f : brakeTorque * brakeInput; }

void SAICSmartAICar::DrivingStep(float dt) {
  Rigidbody* body = rigid.get();
  if (!body) return;
  Vector3 velocity = body->velocity();
  // The scale used for every speed limit in this class: a body moving at 10 has a speed of 30. It
  // counts sideways and falling motion too, so it doesn't tell forward from backward.
  speed = velocity.magnitude() * 3;
  float forward = transform()->InverseTransformDirection(velocity).z;
  if (dt > 0) acceleration = (forward - lastVelocity) / dt;
  lastVelocity = forward;
  // Only a gain in forward speed adds drag: an acceleration of 10 gives 0.2, and slowing down
  // gives 0.
  body->drag = Mathf::Clamp(acceleration / 50, 0.0f, 1.0f);

  // The lock narrows with speed: halfway to highSpeedSteerAngleAtSpeed the angle lies midway
  // between the two settings.
  steerAngle = Mathf::Lerp(defsteerAngle, highSpeedSteerAngle, speed / highSpeedSteerAngleAtSpeed);
  float steer = ApplySteering();
  WheelCollider* fl = FrontLeftWheelCollider.get();
  WheelCollider* fr = FrontRightWheelCollider.get();
  WheelCollider* rl = RearLeftWheelCollider.get();
  WheelCollider* rr = RearRightWheelCollider.get();
  if (fl) fl->steerAngle = steer;
  if (fr) fr->steerAngle = steer;

  // Engine speed from the front wheels' mean rim speed.
  if (fl && fr) {
    float w = std::fabs(fl->rpm() * fl->radius + fr->rpm() * fr->radius) * 0.5f;
    float good = currentGear < static_cast<int>(gearSpeed.size()) ? gearSpeed[static_cast<size_t>(currentGear)] : 1.0f;
    // The share of the gear's range in use. With a gear speed of 40 it reaches 1 at a rim value of
    // 162.5 (3.25 x 40 x 1.25).
    float t = (w / 3.25f) / (good * 1.25f);
    // The blend starts lower in higher gears, so the engine revs less for the same share. With
    // limits of 1000 and 7000 and a share of 0.5, gear 0 gives 3000 + 1000 = 4000 and gear 2 gives
    // 2000 + 1000 = 3000. The outer clamp keeps the result between idle and maximum.
    engineRPM = Mathf::Clamp(
        Mathf::Lerp(-minimumEngineRPM * static_cast<float>(currentGear + 1), maximumEngineRPM, t) + minimumEngineRPM,
        minimumEngineRPM, maximumEngineRPM);
  }
  if (SoundSource* engine = engineAudio.get()) {
    // With the same limits, 4000 revolutions give a share of about 0.42 and so a pitch of 1.42.
    // Pitch and volume move towards their targets over several steps, which avoids jumps when the
    // gear changes.
    float pitchTarget = Mathf::Lerp(1, 2, (engineRPM - minimumEngineRPM / 1.5f) / (minimumEngineRPM + maximumEngineRPM));
    engine->pitch = Mathf::Lerp(engine->pitch, pitchTarget, dt * 5);
    float volumeTarget = changingGear ? 0.35f : Mathf::Clamp(motorInput - brakeInput, 0.35f, 0.85f);
    engine->volume = Mathf::Lerp(engine->volume, volumeTarget, dt * 5);
  }

  float motor = ApplyWheelMotorTorque();
  auto drive = [motor](WheelCollider* wc) {
    if (wc) wc->motorTorque = motor;
  };
  switch (_wheelTypeChoise) {
    case WheelType::FWD: drive(fl), drive(fr); break;
    case WheelType::RWD: drive(rl), drive(rr); break;
    case WheelType::AWD: drive(fl), drive(fr), drive(rl), drive(rr); break;
  }
  // A wreck's wheels are locked: it stays where it burns.
  float brake = isDead ? brakeTorque : ApplyWheelBrakeTorque();
  for (auto& ref : allWheelColliders)
    if (WheelCollider* wc = ref.get()) wc->brakeTorque = brake;
}

// ---------------------------------------------------------------- navigation

void SAICSmartAICar::NavigationStep() {
  SAICWaypointsContainer* circuit = waypointsContainer.get();
  if (!circuit) {
    Debug::LogError("Waypoints Container Couldn't Found!");
    return;
  }
  if (circuit->waypoints.empty()) {
    Debug::LogError("Waypoints Container Doesn't Have Any Waypoints!");
    return;
  }
  // The index is brought back to 0 if it doesn't fit the circuit, for instance after a change of
  // container.
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(circuit->waypoints.size())) currentWaypoint = 0;
  Transform* self = transform();
  Transform* w = circuit->waypoints[static_cast<size_t>(currentWaypoint)].get();
  // A missing waypoint is taken to be where the car stands. Its distance is then 0, so the check
  // at the end of this method moves on to the next one.
  Vector3 wp = w ? w->position() : self->position();
  // The waypoint is put at the car's own height, so a point above or below the road is still
  // reached.
  Vector3 v = self->InverseTransformPoint(Vector3(wp.x, self->position().y, wp.z));

  Vector3 d;
  if (NavMeshAgent* agent = navigator.get()) {
    SceneObject* target = FollowPlayer ? player() : nullptr;
    Vector3 destination = target ? target->transform()->position() : wp;
    // A chaser with no player to chase aims at its own position and doesn't fall back to the
    // circuit.
    if (FollowPlayer && !target) destination = self->position();
    // The same destination again changes nothing for the agent, which follows
    // the car by itself every frame; only a move of the goal is passed on.
    if (agent->isActiveAndEnabled() &&
        (!agent->hasPath() || (destination - lastDestination_).sqrMagnitude() > 0.25f * 0.25f)) {
      agent->SetDestination(destination);
      lastDestination_ = destination;
    }
    // In the car's frame, x is the wanted movement to the side and z the wanted movement ahead.
    d = self->InverseTransformDirection(agent->desiredVelocity());
  }

  float s;
  // Backing up, the path's side is subtracted because the nose swings the other way. With a
  // correction of 0.2 and d.x of 0.4 the result is -0.2 in reverse and 0.6 going forward. A strong
  // obstacle correction drops the path altogether.
  if (reversing) s = newInputSteer - d.x;
  else if (ignoreWaypointNow) s = newInputSteer;
  else s = d.x + newInputSteer;
  steerInput = Mathf::Clamp(s, -1.0f, 1.0f);

  // This branch also keeps a zone speed of 0 out of the division in the next one.
  if (isRaceFinished || (inBrakeZone && maximumSpeedInBrakeZone <= 0)) {
    // Nothing to slow to: a stop, held at any speed (no creeping on).
    steerInput = 0;
    brakeInput = 1;
    motorInput = 0;
  } else if (inBrakeZone) {
    // The excess as a share of the zone's speed: 60 in a zone of 50 gives 0.2, so the brake is 0.2
    // and the throttle is capped at 0.8. Below 5 the brake is off and the throttle is at least
    // 0.5, so the car can't come to rest inside the zone.
    float over = (speed - maximumSpeedInBrakeZone) / maximumSpeedInBrakeZone;
    brakeInput = speed < 5 ? 0.0f : Mathf::Lerp(0, 1, over);
    float ceiling = Mathf::Lerp(1, 0, over);
    motorInput = speed < 5 ? ClampLowFirst(std::fabs(d.z), 0.5f, ceiling) : ClampLowFirst(std::fabs(d.z), 0, ceiling);
  } else {
    // From 25 up, the brake grows with the steering, so the car slows for bends. Below that it
    // stays off, which lets a slow car turn without stopping.
    brakeInput = speed < 25 ? 0.0f : Mathf::Lerp(0, 1, std::fabs(steerInput));
    // Backing out of trouble, the obstacle ahead must not take the throttle
    // away: a nose against a wall gives a correction of 1 or more, which would
    // leave it no drive at all and stuck for good.
    float avoid = reversing ? 0.0f : std::fabs(newInputSteer) * 0.5f;
    // Steering away from straight ahead costs throttle. With d.z 0.9, d.x 0.3 and a correction of
    // 0.2 this gives 0.6 - 0.1 = 0.5. The avoidance is taken off after the clamp, so it can push
    // the input below the 0.5 floor.
    motorInput = ClampLowFirst(std::fabs(d.z) - std::fabs(d.x), 0.5f, 1) - avoid;
  }

  // Runs while chasing the player as well, so waypoints passed on the way still count. In a
  // circuit of eight, passing index 7 goes back to 0 and adds a lap.
  if (v.magnitude() < static_cast<float>(nextWaypointPassRadius)) {
    ++currentWaypoint;
    ++totalWaypointPassed;
    if (currentWaypoint >= static_cast<int>(circuit->waypoints.size())) {
      currentWaypoint = 0;
      ++lap;
    }
  }
}

void SAICSmartAICar::ObstacleRays() {
  Transform* self = transform();
  Vector3 origin = self->position();
  // The rays start at the front wheel's height, so they depend on where the wheels sit and not on
  // the car's pivot.
  if (WheelCollider* fl = FrontLeftWheelCollider.get()) origin.y = fl->transform()->position().y;
  Vector3 forward = self->forward();
  Vector3 up = self->up();
  struct Ray {
    float angle;
    int length;
    float atZero;
  };
  // Each entry holds the angle from straight ahead, the index into lengths, and the steering for a
  // hit at distance 0. Mirrored rays push in opposite directions, and the narrow and side pairs
  // push twice as hard as the wide pair.
  static constexpr Ray kRays[6] = {
      {25, 0, -0.5f}, {-25, 0, 0.5f}, {7, 1, -1}, {-7, 1, 1}, {90, 2, -1}, {-90, 2, 1},
  };
  const int lengths[3] = {wideRayLength, tightRayLength, sideRayLength};
  RayQuery queries[6];
  for (int i = 0; i < 6; ++i)
    queries[i] = {origin, Quaternion::AngleAxis(kRays[i].angle, up) * forward,
                  static_cast<float>(lengths[kRays[i].length])};
  // The six rays go out together: one look-up of what stands round the car.
  RaycastHit hits[6];
  bool hitFlags[6];
  Physics::RaycastMany(queries, 6, hits, hitFlags, static_cast<uint32_t>(obstacleLayers), QueryTriggerInteraction::Ignore);
  bool hit = false;
  float sum = 0;
  Transform* root = self->root();
  for (int i = 0; i < 6; ++i) {
    // A hit counts only on something solid that is not this car.
    const RaycastHit& h = hits[i];
    if (!hitFlags[i] || !h.collider || h.collider->isTrigger || h.collider->transform()->root() == root) continue;
    hit = true;
    // The push fades with distance: a wide ray of length 20 that hits at 5 gives -0.5 x 0.75 =
    // -0.375. The shares add up, to as much as 2.5 when the three rays of one side all touch
    // something.
    sum += Mathf::Lerp(kRays[i].atZero, 0, h.distance / queries[i].maxDistance);
  }
  raycasting = hit;
  if (hit) {
    newInputSteer = sum;
    ignoreWaypointNow = std::fabs(newInputSteer) > 0.5f;
  } else {
    // Clearing both stops an old correction from steering the car after the way is free.
    newInputSteer = 0;
    ignoreWaypointNow = false;
  }
}

// ---------------------------------------------------------------- recovery

void SAICSmartAICar::RecoveryStep(float dt) {
  Rigidbody* body = rigid.get();
  Transform* self = transform();
  float forward = body ? self->InverseTransformDirection(body->velocity()).z : 0.0f;
  // Slow and not moving ahead means stuck; a car rolling backwards counts too. The time isn't
  // cleared by a short burst of movement, so several brief stalls add up.
  if ((speed <= 15 && forward < 1) || isInPlayerContact) {
    resetTime += dt;
    // Pinned against the player it fills 2.5 times as fast.
    if (resetTime <= 4 && isInPlayerContact) resetTime += 1.5f * dt;
  }
  // After 4 s of being stuck the car backs out, normally until the timer reaches 7 or the speed
  // reaches 25. In contact with the player the 4 s shrink to about 1.6 (4 / 2.5), and the car
  // keeps reversing as long as the contact lasts.
  if (resetTime >= 4) reversing = true;
  if ((resetTime >= 7 || speed >= 25) && !isInPlayerContact) {
    reversing = false;
    resetTime = 0;
  }
  // On its side or roof at a crawl: set upright, keeping pitch and heading.
  Vector3 e = self->localEulerAngles();
  // Angles run from 0 to 360, so 60 to 300 means rolled over by more than 60 degrees to either
  // side.
  if (e.z > 60 && e.z < 300 && speed <= 5) self->SetLocalEulerAngles(Vector3(e.x, e.y, 0));
}

// Works against body roll on each axle. The side whose spring is pressed in further is lifted and
// the other is pulled down, by the difference in travel times antiRoll. Wheels in the air receive
// no force.
void SAICSmartAICar::AntiRollStep() {
  Rigidbody* body = rigid.get();
  if (!body) return;
  auto pair = [&](WheelCollider* l, WheelCollider* r) {
    if (!l || !r) return;
    WheelHit hit;
    float travelL = 1, travelR = 1;
    bool groundedL = l->GetGroundHit(hit);
    // Travel is 0 when fully pressed in and 1 when fully extended, which is also the value for a
    // wheel in the air. Ground 0.45 below the wheel's origin, with a radius of 0.35 and a
    // suspension of 0.2, gives 0.5.
    if (groundedL) travelL = (-l->transform()->InverseTransformPoint(hit.point).y - l->radius) / l->suspensionDistance;
    bool groundedR = r->GetGroundHit(hit);
    if (groundedR) travelR = (-r->transform()->InverseTransformPoint(hit.point).y - r->radius) / r->suspensionDistance;
    float force = (travelL - travelR) * antiRoll;
    if (groundedL) body->AddForceAtPosition(l->transform()->up() * -force, l->transform()->position());
    if (groundedR) body->AddForceAtPosition(r->transform()->up() * force, r->transform()->position());
  };
  pair(FrontLeftWheelCollider.get(), FrontRightWheelCollider.get());
  pair(RearLeftWheelCollider.get(), RearRightWheelCollider.get());
}

// ---------------------------------------------------------------- the frame's visuals

void SAICSmartAICar::alignWheel(WheelCollider* wc, Transform* model, float& rotation, bool front, float dt) {
  if (!wc || !model) return;
  Transform* wt = wc->transform();
  float scale = transform()->localScale().y;
  Vector3 centre = wt->TransformPoint(wc->center);
  // The wheel's own ground probe is the ray down from its centre over the
  // suspension and the tyre (solid ground only, never the car itself), cast in
  // the last physics step: the wheel sits on what it found, else hangs free.
  WheelHit hit;
  if (wc->GetGroundHit(hit)) model->SetPosition(hit.point + wt->up() * (wc->radius * scale));
  else model->SetPosition(centre - wt->up() * (wc->suspensionDistance * scale));
  // Revolutions per minute times 6 are degrees per second: 100 rpm over 0.02 s turn the wheel by
  // 12 degrees. The angle is kept by the caller, one per wheel, and fmod stops it growing without
  // limit.
  rotation = std::fmod(rotation + wc->rpm() * 6 * dt, 360.0f);
  Quaternion turn = front ? Quaternion::Euler(rotation, wc->steerAngle, 0) : Quaternion::Euler(rotation, 0, 0);
  model->SetRotation(wt->rotation() * turn);
}

void SAICSmartAICar::updateSkid(float dt) {
  SoundSource* skid = skidAudio.get();
  if (!skidClip || !skid) return;
  WheelCollider* fr = FrontRightWheelCollider.get();
  WheelCollider* rr = RearRightWheelCollider.get();
  float side = Slip(fr, true), fwdFront = Slip(fr, false), fwdRear = Slip(rr, false);
  // The right-hand wheels stand for the whole car here. The volume follows the slip: 0.4 sideways
  // and 0.2 forward on both wheels give 0.4 + 0.25 x 0.4 = 0.5. Once the slipping ends it falls by
  // 1 per second, so 0.5 fades out in half a second.
  bool slipping = std::fabs(side) > 0.25f || std::fabs(fwdFront) > 0.5f || std::fabs(fwdRear) > 0.5f;
  Rigidbody* body = rigid.get();
  if (slipping && body && body->velocity().magnitude() > 1)
    skid->volume = std::fabs(side) + 0.25f * (std::fabs(fwdFront) + std::fabs(fwdRear));
  else
    skid->volume = std::max(0.0f, skid->volume - dt);
}

void SAICSmartAICar::updateSmoke() {
  if (!wheelSmoke) return;
  for (size_t i = 0; i < wheelParticles.size() && i < allWheelColliders.size(); ++i) {
    ParticleSystem* ps = wheelParticles[i].get();
    WheelCollider* wc = allWheelColliders[i].get();
    if (!ps || !wc) continue;
    WheelHit hit;
    bool slips = wc->GetGroundHit(hit) && (std::fabs(hit.sidewaysSlip) > 0.25f || std::fabs(hit.forwardSlip) > 0.5f);
    if (slips) {
      // Smoke starts only above a speed of 1 but stops as soon as the slip does, whatever the
      // speed.
      if (!ps->emissionEnabled && speed > 1) ps->emissionEnabled = true;
    } else {
      ps->emissionEnabled = false;
    }
  }
}

void SAICSmartAICar::updateLean(float dt) {
  SceneObject* body = chassis.get();
  Rigidbody* rb = rigid.get();
  if (!body || !rb) return;
  Vector3 w = rb->angularVelocity();
  verticalLean = Mathf::Clamp(Mathf::Lerp(verticalLean, w.x * 4, dt * 3), -3.0f, 3.0f);
  float s = Mathf::Clamp(Slip(FrontRightWheelCollider.get(), true), -1.0f, 1.0f);
  float yawRate = std::fabs(transform()->InverseTransformDirection(w).y);
  // The front wheel's slip picks the side and the turning rate sets the amount: a rate of 0.5 aims
  // for 2 degrees. Both leans are held within 3 degrees.
  horizontalLean = Mathf::Clamp(Mathf::Lerp(horizontalLean, (s > 0 ? -1.0f : 1.0f) * yawRate * 4, dt * 3), -3.0f, 3.0f);
  Transform* ct = body->transform();
  ct->SetLocalRotation(Quaternion::Euler(verticalLean, ct->localRotation().y + w.z, horizontalLean));
  // Applied again so that a moved COM point or a changed car scale takes effect while driving.
  applyCenterOfMass();
}

// Starts at most one gear change and returns the gear it leads to, or -1 for none. With a first
// gear speed of 40 the car shifts up at 44 and back down below 36; the gap keeps it from shifting
// to and fro around 40. It doesn't shift up while the front left wheel turns backwards.
int SAICSmartAICar::GearboxStep() {
  int gears = std::min(totalGears, static_cast<int>(gearSpeed.size()));
  WheelCollider* fl = FrontLeftWheelCollider.get();
  int target = -1;
  if (currentGear < gears - 1 && !changingGear && speed >= gearSpeed[static_cast<size_t>(currentGear)] * 1.1f &&
      fl && fl->rpm() >= 0) {
    target = currentGear + 1;
    StartCoroutine(ChangingGear(target));
  }
  // The change just started blocks this one: at most one change per frame.
  if (currentGear >= 1 && currentGear - 1 < gears && !changingGear &&
      speed < 0.9f * gearSpeed[static_cast<size_t>(currentGear - 1)]) {
    target = currentGear - 1;
    StartCoroutine(ChangingGear(target));
  }
  return target;
}

Routine SAICSmartAICar::ChangingGear(int gear) {
  // Set before the wait, so GearboxStep can't start a second change and the engine gives no torque
  // for the quarter second. The gear number itself changes only at the end.
  changingGear = true;
  co_await WaitForSeconds{0.25f};
  changingGear = false;
  currentGear = gear;
}

// ---------------------------------------------------------------- sounds

SoundSource* SAICSmartAICar::CreateAudioSource(const std::string& audioName, float minDistance, float volume,
                                               const AssetRef<AudioClip>& audioClip, bool loop, bool playNow,
                                               bool destroyAfterFinished) {
  SceneObject* obj = SceneObject::Create(audioName, transform());
  obj->transform()->SetLocalPosition(Vector3::zero());
  obj->transform()->SetLocalRotation(Quaternion::identity());
  auto* source = obj->AddComponent<SoundSource>();
  source->playOnAwake = false;
  source->spatialBlend = 1;
  source->minDistance = minDistance;
  source->volume = volume;
  source->clip = audioClip;
  source->loop = loop;
  if (playNow && audioClip) source->Play();
  // A one-off sound takes its child object with it once the clip has run; looping sources stay for
  // the life of the car.
  if (destroyAfterFinished && audioClip) Destroy(obj, audioClip->length());
  return source;
}

// ---------------------------------------------------------------- combat

void SAICSmartAICar::doDamage(float Damage) {
  // HP may go below zero; showDamage limits the share it displays.
  HP -= Damage;
  showDamage();
  EnemyScreenSpaceUIScript* bar = enemyUIScript.get();
  if (HP > 0 || isDead) {
    if (bar && bar->healthPanel) bar->healthPanel->SetActive(true);
    return;
  }
  // Set before anything else reacts, so that later hits return above and the kill is reported and
  // the blast played only once.
  isDead = true;
  wreck();
  if (HudMenuManager* hud = HudMenuManager::instance) hud->EnemyKilled();
  if (bar && bar->healthPanel) bar->healthPanel->SetActive(false);
  if (ExplosionController* fx = explosionController.get()) fx->Explode();
  if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
}

void SAICSmartAICar::showDamage() {
  CarEffects* fx = GetComponent<CarEffects>();
  if (!fx) return;
  // 30 health left of 100 shows as 0.7 damage. A maxHP of 0 shows as full damage and avoids the
  // division.
  fx->damage = maxHP > 0 ? std::clamp(1 - HP / static_cast<float>(maxHP), 0.0f, 1.0f) : 1.0f;
  // The blast is the explosion controller's; the car itself is left charred and burning.
  if (HP <= 0 && !fx->wrecked()) fx->Wreck();
}

void SAICSmartAICar::wreck() {
  // A wreck stays where it is: no throttle, steering or brake, no path, no engine.
  steerInput = motorInput = brakeInput = 0;
  newInputSteer = 0;
  reversing = false;
  ignoreWaypointNow = false;
  if (NavMeshAgent* agent = navigator.get()) {
    // The path is dropped while the agent is still enabled, then the agent is switched off.
    agent->ResetPath();
    agent->SetEnabled(false);
  }
  if (SoundSource* engine = engineAudio.get()) engine->Stop();
  CancelInvoke("ToggleMode");
}

// Brings the car to a lasting stop through the zero-speed branch of NavigationStep. The reversing
// flag and the obstacle correction must be cleared here, because FixedUpdate no longer runs the
// steps that would do so.
void SAICSmartAICar::FinishRace() {
  isRaceFinished = true;
  inBrakeZone = true;
  maximumSpeedInBrakeZone = 0;
  endTime = Time::time();
  reversing = false;
  newInputSteer = 0;
  ignoreWaypointNow = false;
}

void SAICSmartAICar::ToggleMode() {
  FollowPlayer = !FollowPlayer;
  Invoke("ToggleMode", 15);
}

void SAICSmartAICar::RsetByPosiotion() {
  if (LevelsManager* levels = LevelsManager::instance) levels->SpanEnemy(gameObject());
  // It comes back at rest, not with the speed it fell at.
  if (Rigidbody* body = rigid.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  if (NavMeshAgent* agent = navigator.get()) {
    // Dropping the path and switching the agent off and on makes it start afresh from the new
    // place instead of following the route from the old one.
    agent->ResetPath();
    agent->SetEnabled(false);
    agent->SetEnabled(true);
  }
}

void SAICSmartAICar::OnCollisionEnter(const Collision& c) {
  if (c.contacts.empty()) return;  // a report without contact points is ignored altogether
  float impact = c.relativeVelocity.magnitude();
  if (!isDead) {
    if (TouchesPlayer(c)) {
      if (isDamageEnabled && impact > 1) {
        // One ram counts once: further contacts with the player deal no damage for a second.
        isDamageEnabled = false;
        Invoke("EnableDamage", 1);
        float playerSpeed = HudMenuManager::PlayerSpeed;
        // The faster car wins the ram. At 60 against 55 the player is hurt, and at 50 against 55
        // the enemy is, unless preferAI is set: then 50 beats 55 - 8 = 47 and the player takes the
        // damage.
        if (speed > playerSpeed || (preferAI && speed > playerSpeed - 8)) {
          if (HudMenuManager* hud = HudMenuManager::instance) hud->doDamage(damageToPlayer);
        } else if (PlayerDamage* ram = PlayerDamage::instance) {
          doDamage(ram->damage);
        }
      }
    } else if (IsMissile(c)) {
      float r = MissileDamageRatio(MConstants::CurrentLevelNumber);
      Debug::Log(Str("Damage ", r));
      doDamage(static_cast<float>(maxHP) - r);
      if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
    }
  }
  // Crash sounds for hard knocks on the body (not the wheels).
  const ContactPoint& first = c.contacts.front();
  // Also reached by wrecks, so a burning car still makes a noise when something hits it.
  if (impact > 5 && !crashClips.empty() && first.thisCollider &&
      first.thisCollider->gameObject()->layer() != LayerMask::NameToLayer("Wheel")) {
    const AssetRef<AudioClip>& clip = crashClips[static_cast<size_t>(Random::Range(0, static_cast<int>(crashClips.size())))];
    crashAudio = CreateAudioSource("crashSound", 5, 1, clip, false, true, true);
  }
}

void SAICSmartAICar::OnCollisionStay(const Collision& c) {
  // RecoveryStep reads this flag to fill its timer faster and to hold the reverse gear.
  if (TouchesPlayer(c)) isInPlayerContact = true;
}

void SAICSmartAICar::OnCollisionExit(const Collision& c) {
  if (TouchesPlayer(c)) isInPlayerContact = false;
}

void SAICSmartAICar::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (IsPlayerObject(other->gameObject())) {
    preferAI = true;
  } else if (other->CompareTag("SurfaceCollider")) {
    if (isDead) return;  // a wreck is not brought back
    SceneObject* target = player();
    // Without a player the distance is infinite, so the car is put back and not damaged.
    float away = target ? Vector3::Distance(target->transform()->position(), transform()->position()) : Mathf::Infinity;
    // Out of the player's reach the car returns to the level. Within 15 it takes 200 damage, which
    // wrecks any car with no more health than that.
    if (away > 15) RsetByPosiotion();
    else doDamage(200);
  } else if (SAICBrakeZone* zone = other->GetComponent<SAICBrakeZone>()) {
    inBrakeZone = true;
    maximumSpeedInBrakeZone = zone->targetSpeed;
  }
}

void SAICSmartAICar::OnTriggerExit(Collider* other) {
  if (!other) return;
  if (IsPlayerObject(other->gameObject())) {
    // The advantage in a ram outlasts the volume by half a second.
    Invoke("ResetPreferAI", 0.5f);
  } else if (other->GetComponent<SAICBrakeZone>()) {
    // A finished car still stands after leaving a zone, because NavigationStep tests
    // isRaceFinished first.
    inBrakeZone = false;
    maximumSpeedInBrakeZone = 0;
  }
}

}  // namespace wv
