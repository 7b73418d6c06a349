#pragma once
// A computer-driven enemy car of the single-player levels: a body on four
// wheel colliders that drives itself at the player's car or round its circuit
// of waypoints, rams, takes ram and missile damage, and is wrecked.
//
// Each physics step, in this order:
//   driving   speed (body speed x 3), drag from the acceleration, speed-narrowed
//             steering, engine revs and sound, motor torque to the driven
//             wheels (reversed while backing out), brake torque;
//   navigation  the "Navigator" child's path agent heads for the player or the
//             next waypoint; its desired velocity, in the car's frame, becomes
//             steer, throttle and brake (eased inside brake zones);
//   obstacle rays  six rays (wide, tight and side pairs) add a steering
//             correction, and one strong enough overrides the route;
//   recovery  stuck (slow and not moving forward, or pinned against the
//             player) long enough, it backs out; rolled onto its side at a
//             crawl, it is set upright;
//   anti-roll bars  each axle's pair of wheels is pulled level.
// Each frame: the visible wheels, the gearbox, skid sound, wheel smoke and
// the chassis lean.
//
// A ram against the player counts once a second: the faster car wins it
// (the player, by `PlayerSpeed`, on another scale than `speed`), or the enemy
// when the player is within its trigger volumes (`preferAI`) and it is at most
// 8 slower. A missile ("Missile" tag) takes a share growing with the level
// number. At no health it is wrecked: the kill is counted, the wreck effect
// plays, and from then on it neither drives, steers nor navigates, and
// further rams and missiles pass it by.
//
// In a race, a car past its last lap brakes to a stop and stays there; so
// does a car in a brake zone whose target speed is 0. The player is the
// vehicle package's active player car, whichever car that is now (a vehicle
// switch hands the player another one); other cars tagged as the player's
// (a parked car waiting for a switch) are not rammed as the player.
//
// Plug points for other parts of the game: `allWheelColliders` and `rigid`
// (skid-mark reporters on the wheels find this component on the car's root),
// and a "Gun" child for a missile launcher.
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "core/Template.h"
#include "math/AnimationCurve.h"
#include "math/Vector3.h"

namespace wv {

class EnemyScreenSpaceUIScript;
class ExplosionController;
class NavMeshAgent;
class ParticleSystem;
class Rigidbody;
class SAICWaypointsContainer;
class SoundSource;
class WheelCollider;

enum class WheelType { FWD = 0, RWD = 1, AWD = 2 };

class SAICSmartAICar : public Component {
 public:
  // --- Combat, destination and recovery.
  Ref<Rigidbody> rigid;
  Ref<SAICWaypointsContainer> waypointsContainer;
  int currentWaypoint = 0;
  float newInputSteer = 0;  // correction from the obstacle rays
  bool reversing = false;
  bool isInPlayerContact = false;
  float resetTime = 0;
  float steerInput = 0, motorInput = 0, brakeInput = 0;
  float maximumSpeedInBrakeZone = 0;
  bool inBrakeZone = false;
  int lap = 0;
  int totalWaypointPassed = 0;
  int nextWaypointPassRadius = 20;
  bool ignoreWaypointNow = false;
  Ref<NavMeshAgent> navigator;
  Ref<SceneObject> navigatorObject;
  float maximumSpeed = 180;  // raised by the player's rank; nothing else reads it
  float speed = 0;           // body speed x 3
  int currentLap = 1;
  int currentCheckPointId = 0;  // not read
  // Past the last lap of a race: it brakes to a stop and stays there.
  bool isRaceFinished = false;
  int lapWaypointMark = 0;  // totalWaypointPassed at its last counted crossing of a race's line
  float startTime = 0, endTime = 0;
  Ref<SceneObject> playerMain;  // tagged "PlayerTarget"
  bool FollowPlayer = false;
  bool isSemiFollowPlayer = false;
  Ref<EnemyScreenSpaceUIScript> enemyUIScript;
  int maxHP = 100;
  float HP = 100;
  float damage = 0;  // not read
  float damageToPlayer = 5;
  bool isDead = false;
  bool isDamageEnabled = true;
  Ref<ExplosionController> explosionController;
  bool preferAI = false;
  Ref<SoundSource> crashAudio;
  std::vector<AssetRef<AudioClip>> crashClips;

  // --- Driving.
  Ref<Transform> FrontLeftWheelTransform, FrontRightWheelTransform, RearLeftWheelTransform, RearRightWheelTransform;
  Ref<WheelCollider> FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider, RearRightWheelCollider;
  std::vector<Ref<WheelCollider>> allWheelColliders;
  float antiRoll = 10000;
  int obstacleLayers = -1;  // layer mask the obstacle rays test
  int wideRayLength = 20, tightRayLength = 20, sideRayLength = 3;
  bool raycasting = false;
  Ref<Transform> COM;
  WheelType _wheelTypeChoise = WheelType::RWD;
  std::vector<AnimationCurve> engineTorqueCurve;  // one per gear, torque factor over `speed`
  float engineTorque = 750;
  float brakeTorque = 1000;
  float minimumEngineRPM = 1000, maximumEngineRPM = 6000;
  float engineRPM = 0;
  float steerAngle = 20;
  float highSpeedSteerAngle = 10;
  float highSpeedSteerAngleAtSpeed = 80;
  float defsteerAngle = 0;
  int currentGear = 0;
  int totalGears = 6;
  bool changingGear = false;
  std::vector<float> gearSpeed;  // the `speed` each gear is good for
  float acceleration = 0;
  float lastVelocity = 0;
  Ref<SoundSource> engineAudio, skidAudio;
  AssetRef<AudioClip> engineClip, skidClip;
  float rotationValueFL = 0, rotationValueFR = 0, rotationValueRL = 0, rotationValueRR = 0;
  std::vector<float> rotationValueExtra;  // not read
  AssetRef<Template> wheelSmoke;
  std::vector<Ref<ParticleSystem>> wheelParticles;
  Ref<SceneObject> chassis;
  float horizontalLean = 0, verticalLean = 0;
  bool info = false;  // not read

  // --- Operations.
  void doDamage(float Damage);
  void EnableDamage() { isDamageEnabled = true; }
  void ResetPreferAI() { preferAI = false; }
  void ToggleMode();
  // The race is over for this car: its finishing time is taken and it stops.
  void FinishRace();
  // Back at a spawn point out of the player's view, with a fresh path.
  void RsetByPosiotion();
  SoundSource* CreateAudioSource(const std::string& audioName, float minDistance, float volume,
                                 const AssetRef<AudioClip>& audioClip, bool loop, bool playNow,
                                 bool destroyAfterFinished);
  float ApplySteering() const;
  float ApplyWheelMotorTorque() const;
  float ApplyWheelBrakeTorque() const;
  Routine ChangingGear(int gear);

  // The damage one missile does at a level number: min(10 x level x 0.6, 60) off a full car.
  static float MissileDamageRatio(int levelNumber);

  // Every enemy car that exists, switched on or held back, in the order they
  // were created (cheaper than searching the scene every frame).
  static std::vector<SAICSmartAICar*> All();

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

  // The steps, each as the physics step runs it (public for their tests).
  void DrivingStep(float dt);
  void NavigationStep();
  void ObstacleRays();
  void RecoveryStep(float dt);
  void AntiRollStep();
  // The gearbox's per-frame rule; the gear a change it starts heads for, else -1.
  int GearboxStep();

 private:
  void setUpPhysics();
  void applyCenterOfMass();
  void wreck();
  // The car's CarEffects (smoke, flames, the charred wreck) follow its health.
  void showDamage();
  SceneObject* player();
  void alignWheel(WheelCollider* collider, Transform* model, float& rotation, bool front, float dt);
  void updateSkid(float dt);
  void updateSmoke();
  void updateLean(float dt);

  static std::vector<Ref<SAICSmartAICar>>& registry();
  float nextPlayerSearch_ = 0;
  Vector3 lastDestination_;
};

}  // namespace wv
