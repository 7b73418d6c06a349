#pragma once
// A car on four (or more) wheel colliders: an engine with a torque curve and
// revs, an automatic gearbox with a shift delay, speed-sensitive steering,
// brakes, handbrake and nitro, and the handling assists of its behaviour.
//
// Inputs come from the player's driving controls while the car may be
// controlled (`canControl`) and no other code drives it; a driver in code (an
// AI, the autopilot, the network) sets `externalController` or `aiControlled`
// and writes the inputs itself. Without `canControl` the car gets no gas,
// brake or steering at all.
//
// Hooks for behaviours the game adds on top: `onStep` runs after the car's own
// work in every physics step; `onCollisionEnter`, `onTriggerEnter` and
// `onTriggerExit` pass on the contacts of the car's body; subclasses may
// override OnDrivingStep instead.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Quaternion.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "vehicle/BehaviourPreset.h"
#include "vehicle/DrivingInputs.h"
#include "core/Signal.h"

namespace wv {

class Rigidbody;
class VehicleWheel;

enum class IndicatorMode { Off, Left, Right, All };

class CarController : public Component {
 public:
  // Engine.
  float maxEngineTorque = 320;  // newton-metres at the curve's peak
  // (rpm, share of maxEngineTorque) points, rising rpm; linear between them.
  std::vector<Vector2> torqueCurve{{800, 0.55f}, {2500, 0.85f}, {4200, 1.0f}, {5800, 0.9f}, {7000, 0.65f}};
  float minEngineRPM = 900;    // idle
  float maxEngineRPM = 7000;   // the limiter cuts the drive here
  float engineInertia = 0.2f;  // seconds for the revs to follow
  float engineBraking = 60;    // newton-metres per driven wheel off the gas
  // Gearbox (automatic).
  std::vector<float> gearRatios{3.4f, 2.2f, 1.6f, 1.2f, 0.95f};
  float reverseGearRatio = 3.2f;
  float finalDriveRatio = 3.7f;
  float gearShiftUpRPM = 6000;
  float gearShiftDownRPM = 2800;
  float gearShiftingDelay = 0.25f;  // seconds without drive while a gear changes
  // Speed limits in km/h.
  float maxSpeed = 180;
  float maxReverseSpeed = 35;
  // Steering.
  float steerAngle = 38;                   // degrees at walking pace
  float highSpeedSteerAngle = 10;          // degrees at highSpeedSteerAngleAtSpeed and above
  float highSpeedSteerAngleAtSpeed = 140;  // km/h
  float steeringRate = 160;                // degrees per second the wheels turn
  // Brakes, newton-metres per wheel.
  float brakeTorque = 2400;
  float handbrakeTorque = 4500;
  // Nitro.
  bool useNitro = true;
  float nitroFactor = 1.6f;     // engine torque while the nitro burns
  float nitroDuration = 4;      // seconds a full tank lasts
  float nitroRefillTime = 20;   // seconds to refill an empty tank
  float nitroSpeedBonus = 0.2f; // top speed rises by this share while burning
  float nitroAmount = 1;        // 0..1 left in the tank
  // Fuel: 0..1; an empty tank stops the engine. Off unless fuelConsumption > 0.
  float fuelInput = 1;
  float fuelConsumption = 0;  // tank share per second at the limiter with the gas down
  // This car's own handling (its Custom behaviour); replaced by the global preset.
  BehaviourPreset handling;

  // Control.
  bool canControl = false;
  bool externalController = false;
  bool aiControlled = false;
  bool engineRunning = false;
  bool canGoReverseNow = false;  // slow enough that the brake pedal engages reverse

  // Inputs (0..1; steer -1..1), for this step. The player's controls write
  // them unless a driver in code does.
  float gasInput = 0;
  float brakeInput = 0;  // the pedal, read by the brake lights (also while it drives backwards)
  float steerInput = 0;
  float handbrakeInput = 0;
  float nitroInput = 0;   // the nitro button
  float clutchInput = 0;  // 0 engaged .. 1 open (worked automatically)
  float idleInput = 0;    // the engine's own throttle that holds it at idle
  bool lookBack = false;

  // Lights.
  bool lowBeamHeadlightsOn = false;
  bool highBeamHeadlightsOn = false;
  IndicatorMode indicatorsOn = IndicatorMode::Off;

  // What the car is doing (read only).
  float engineRPM = 0;
  int currentGear = 0;    // 0 = first forward gear
  int direction = 1;      // 1 forward, -1 in reverse
  bool changingGear = false;
  float currentSteerAngle = 0;  // degrees, at the steered wheels

  // Hooks for the game's behaviours.
  Signal<CarController&> onStep;
  Signal<const Collision&> onCollisionEnter;
  Signal<Collider*> onTriggerEnter;
  Signal<Collider*> onTriggerExit;

  // Told of every car controller as it wakes, after it found its wheels (the
  // game fits its own parts to the package's cars through it).
  static Signal<CarController&>& onCarAwake();

  // The speed value: the body's speed in km/h (whichever way it moves).
  float speed() const;
  // The effective boost: 1 while no nitro burns, nitroFactor while it does.
  float boostInput() const { return boosting_ ? nitroFactor : 1.0f; }
  bool isBoosting() const { return boosting_; }
  // The most the wheels may steer at the current speed.
  float SteerLimit() const;
  // Speed along the car's nose, m/s (negative while rolling backwards).
  float forwardSpeed() const { return forwardSpeed_; }

  Rigidbody* rigidbody() const { return body_; }
  const std::vector<VehicleWheel*>& wheels() const { return wheels_; }
  int groundedWheelCount() const;
  bool isGrounded() const { return groundedWheelCount() > 0; }

  void StartEngine();
  void KillEngine();
  void SetCanControl(bool on);
  // Puts the car at a pose at rest (reset points, respawns).
  void Teleport(Vector3 position, Quaternion rotation);
  // Applies the global behaviour preset again (done by itself when it changes).
  void ApplyBehaviour();
  // The handling the car came with, which Custom keeps.
  const BehaviourPreset& ownHandling() const { return ownHandling_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 protected:
  // After the car's own work in each physics step, before onStep.
  virtual void OnDrivingStep() {}

 private:
  bool playerDriven() const;
  void readPlayerInputs();
  void updateDirection();
  void updateEngine(float dt, float throttle, float drivenRPM);
  void updateGearbox(float dt, float drivenRPM, float throttle);
  void updateNitro(float dt, float throttle);
  void applyDrive(float throttle, float brake);
  void applySteering(float dt);
  void applyGrip();
  void applyAssists(float dt);
  float drivenWheelRPM() const;
  float roadRPM() const;
  float gearRatio() const;
  float torqueAt(float rpm) const;

  Rigidbody* body_ = nullptr;
  std::vector<VehicleWheel*> wheels_;
  BehaviourPreset ownHandling_;
  uint64_t appliedBehaviour_ = 0;
  bool boosting_ = false;
  float shiftTimer_ = 0;
  float speed_ = 0;  // km/h as this step began
  float forwardSpeed_ = 0;
  Vector3 lastForward_;
  bool haveYaw_ = false;
  float wheelbase_ = 2.6f;
};

}  // namespace wv
