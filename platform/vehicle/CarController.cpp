/*
 * Turns pedal, steering, handbrake and nitro inputs into wheel torques, steer angles, tyre
 * stiffness and body forces, once per physics step. Awake gathers the body and wheels and picks
 * the handling set; without a body the step does nothing. Each step takes the inputs from the
 * player, or uses what another driver left in the fields, then settles direction, nitro, gear and
 * engine revs before it drives the wheels, steers, sets grip and applies the assists. That order
 * matters, because each stage reads the direction, gear, revs or steer angle an earlier one has
 * just written. Subclass hooks and step listeners run last and see the finished state.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "vehicle/DesktopDriving.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/VehicleWheel.h"

namespace wv {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kReverseEngageSpeed = 1.4f;  // m/s (5 km/h): slow enough to change direction
constexpr float kTcsSlip = 0.2f;             // forward slip the traction control allows
constexpr float kAbsSlip = 0.25f;            // lock-up the anti-lock brakes allow
}  // namespace

// One signal shared by all cars. Being a function-local static, it is built on the first call, so
// code that subscribes during start-up does not depend on initialisation order.
Signal<CarController&>& CarController::onCarAwake() {
  static Signal<CarController&> signal;
  return signal;
}

void CarController::Awake() {
  body_ = GetComponent<Rigidbody>();
  if (!body_)
    Debug::LogError("CarController on '" + gameObject()->path() + "' has no Rigidbody on its object; the car does nothing");
  wheels_ = gameObject()->GetComponentsInChildren<VehicleWheel>(true);
  // Starting from opposite infinities lets the first wheel set both ends.
  float front = -Mathf::Infinity, rear = Mathf::Infinity;
  for (VehicleWheel* w : wheels_) {
    // Measured in the car's own space, so the way the car faces in the scene does not change the
    // wheelbase.
    float z = transform()->InverseTransformPoint(w->transform()->position()).z;
    front = std::max(front, z);
    rear = std::min(rear, z);
  }
  // Wheels at z = 1.3 and -1.2 give 2.5. With fewer than two wheels, or all at the same z, the
  // earlier value stays, as stability control divides by it.
  if (wheels_.size() >= 2 && front > rear) wheelbase_ = front - rear;
  // Must be saved before ApplyBehaviour overwrites handling, or Custom would bring back a preset
  // instead of the car's own set.
  ownHandling_ = handling;
  ApplyBehaviour();
  // Comes last, so listeners receive a car whose wheels and handling are already set up.
  onCarAwake().Invoke(*this);
}

// The stored heading may be old by now; dropping it makes the next step measure no turn instead of
// a jump.
void CarController::OnEnable() { haveYaw_ = false; }

void CarController::OnDisable() {
  // Left alone, the wheels would keep the last torques.
  for (VehicleWheel* w : wheels_)
    if (WheelCollider* wc = w->wheelCollider()) {
      wc->motorTorque = 0;
      wc->brakeTorque = 0;
    }
}

// Replaces the whole handling set, so direct edits to handling last only until the next behaviour
// change. The stored version is what FixedUpdate compares to notice such a change.
void CarController::ApplyBehaviour() {
  BehaviourType type = VehicleSettings::behaviour();
  handling = type == BehaviourType::Custom ? ownHandling_ : BehaviourPreset::For(type);
  appliedBehaviour_ = VehicleSettings::behaviourVersion();
}

void CarController::StartEngine() {
  if (fuelConsumption > 0 && fuelInput <= 0) return;
  engineRunning = true;
  if (engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

void CarController::KillEngine() { engineRunning = false; }

void CarController::SetCanControl(bool on) { canControl = on; }

// Clears both velocities so the car does not carry its old momentum to the new place. The
// remembered heading goes too, or the steering helper could take the jump in rotation for a turn.
// Gear, revs and direction are left as they were.
void CarController::Teleport(Vector3 position, Quaternion rotation) {
  if (body_) {
    body_->SetVelocity(Vector3::zero());
    body_->SetAngularVelocity(Vector3::zero());
  }
  transform()->SetPositionAndRotation(position, rotation);
  currentSteerAngle = 0;
  haveYaw_ = false;
}

// Read live from the body and counting sideways and vertical motion, whereas speed_ holds the
// value from the start of the step.
float CarController::speed() const { return body_ ? body_->velocity().magnitude() * kKmh : 0.0f; }

int CarController::groundedWheelCount() const {
  int n = 0;
  for (VehicleWheel* w : wheels_) n += w->isGrounded() ? 1 : 0;
  return n;
}

float CarController::SteerLimit() const {
  // Most of the lock goes early: at half the speed the wheels turn a third of the way less.
  float t = highSpeedSteerAngleAtSpeed > 0 ? Mathf::Clamp01(speed_ / highSpeedSteerAngleAtSpeed) : 1.0f;
  // With a steerAngle of 40 and a highSpeedSteerAngle of 10, half the reference speed gives
  // 0.5^0.7 = 0.62, so the limit is about 21.5 degrees.
  return Mathf::Lerp(steerAngle, highSpeedSteerAngle, std::pow(t, 0.7f));
}

// The ratio carries no sign for reverse; applyDrive multiplies by direction to turn the torque
// round.
float CarController::gearRatio() const {
  if (direction < 0) return reverseGearRatio * finalDriveRatio;
  if (gearRatios.empty()) return finalDriveRatio;
  int g = std::clamp(currentGear, 0, static_cast<int>(gearRatios.size()) - 1);
  return gearRatios[static_cast<size_t>(g)] * finalDriveRatio;
}

// Curve points are (rpm, torque factor) and must be in rising rpm order. Outside the curve the end
// values hold. Between (1000, 0.5) and (3000, 1), 2000 rpm gives 0.75.
float CarController::torqueAt(float rpm) const {
  if (torqueCurve.empty()) return 1;
  if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
  for (size_t i = 1; i < torqueCurve.size(); ++i) {
    const Vector2 &a = torqueCurve[i - 1], &b = torqueCurve[i];
    if (rpm <= b.x) return b.x > a.x ? Mathf::Lerp(a.y, b.y, (rpm - a.x) / (b.x - a.x)) : b.y;
  }
  return torqueCurve.back().y;
}

// The engine revs that the road speed would mean in the current gear if no tyre slipped. At 20 m/s
// on 0.35 m wheels the wheel turns at about 546 rpm, and a total ratio of 10 makes that 5460. The
// constant 9.549 is 60 / 2π, from rad/s to rpm.
float CarController::roadRPM() const {
  float radius = 0;
  int n = 0;
  for (VehicleWheel* w : wheels_)
    if (w->power && w->wheelCollider()) {
      radius += w->wheelCollider()->radius * std::fabs(w->transform()->lossyScale().y);
      ++n;
    }
  if (!n || radius <= 0) return 0;
  radius /= static_cast<float>(n);
  return std::fabs(forwardSpeed_) / radius * 9.54929658f * std::fabs(gearRatio());
}

// The real average spin of the driven wheels, slip included and with its sign, so it runs above
// the road-speed figure when they spin.
float CarController::drivenWheelRPM() const {
  float sum = 0;
  int n = 0;
  for (VehicleWheel* w : wheels_)
    if (w->power && w->wheelCollider()) {
      sum += w->wheelCollider()->rpm();
      ++n;
    }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

void CarController::readPlayerInputs() {
  // On-screen controls, when present, replace the desktop inputs entirely; the two are not mixed.
  DrivingInputs in = OnScreenControls::current() ? OnScreenControls::current()->inputs() : DesktopDriving::Read();
  gasInput = in.gas;
  brakeInput = in.brake;
  steerInput = in.steer;
  handbrakeInput = in.handbrake;
  nitroInput = in.nitro;
  lookBack = in.lookBack;
}

bool CarController::playerDriven() const { return canControl && !externalController && !aiControlled; }

// Key presses are read here and not in FixedUpdate, since a physics step may run several times or
// not at all in one frame.
void CarController::Update() {
  if (!playerDriven()) return;
  OnScreenControls* controls = OnScreenControls::current();
  if (controls && !controls->controlsActive()) return;
  if (Input::GetKeyDown(KeyCode::L)) lowBeamHeadlightsOn = !lowBeamHeadlightsOn;
  if (Input::GetKeyDown(KeyCode::K)) highBeamHeadlightsOn = !highBeamHeadlightsOn;
  // Pressing the same key again switches the indicators off; another key switches straight to its
  // own mode.
  auto toggle = [this](IndicatorMode m) { indicatorsOn = indicatorsOn == m ? IndicatorMode::Off : m; };
  if (Input::GetKeyDown(KeyCode::Q)) toggle(IndicatorMode::Left);
  if (Input::GetKeyDown(KeyCode::E)) toggle(IndicatorMode::Right);
  if (Input::GetKeyDown(KeyCode::X)) toggle(IndicatorMode::All);
}

void CarController::FixedUpdate() {
  if (!body_ || !body_->isActiveAndEnabled()) return;
  const float dt = Time::deltaTime();
  if (appliedBehaviour_ != VehicleSettings::behaviourVersion()) ApplyBehaviour();
  if (!canControl) {
    gasInput = brakeInput = steerInput = handbrakeInput = nitroInput = 0;
    lookBack = false;
  } else if (playerDriven()) {
    readPlayerInputs();
  }
  // Clamped for external drivers too, because the stages below rely on pedals in 0..1 and steering
  // in -1..1.
  gasInput = Mathf::Clamp01(gasInput);
  brakeInput = Mathf::Clamp01(brakeInput);
  handbrakeInput = Mathf::Clamp01(handbrakeInput);
  steerInput = Mathf::Clamp(steerInput, -1.0f, 1.0f);

  Vector3 v = body_->velocity();
  speed_ = v.magnitude() * kKmh;
  // Signed: negative while the car rolls backwards.
  forwardSpeed_ = Vector3::Dot(v, transform()->forward());

  if (body_->isKinematic) {
    // Frozen: no drive, and the wheels only follow what moves the body.
    for (VehicleWheel* w : wheels_)
      if (WheelCollider* wc = w->wheelCollider()) wc->motorTorque = 0;
    // A frozen car still runs the hook and the listeners, so whatever follows its steps keeps
    // updating.
    OnDrivingStep();
    onStep.Invoke(*this);
    return;
  }

  if (engineRunning && fuelConsumption > 0) {
    // Half gas at half of maxEngineRPM burns a quarter of fuelConsumption per second.
    fuelInput -= fuelConsumption * gasInput * (engineRPM / std::max(1.0f, maxEngineRPM)) * dt;
    if (fuelInput <= 0) {
      fuelInput = 0;
      KillEngine();
    }
  }

  updateDirection();
  // In reverse the pedals swap roles: the brake pedal drives the car backwards and the gas pedal
  // slows it.
  float throttle = direction > 0 ? gasInput : brakeInput;
  float brake = direction > 0 ? brakeInput : gasInput;
  if (!engineRunning) throttle = 0;
  updateNitro(dt, throttle);
  float driven = std::fabs(drivenWheelRPM() * gearRatio());
  // Gears follow the road speed, so a spinning wheel does not change gear.
  updateGearbox(dt, roadRPM(), throttle);
  updateEngine(dt, throttle, driven);
  applyDrive(throttle, brake);
  applySteering(dt);
  applyGrip();
  applyAssists(dt);

  OnDrivingStep();
  onStep.Invoke(*this);
}

void CarController::updateDirection() {
  canGoReverseNow = std::fabs(forwardSpeed_) < kReverseEngageSpeed;
  if (direction > 0) {
    // The brake pedal, held at a standstill (or rolling backwards), engages reverse.
    bool stopped = forwardSpeed_ < 0.5f;
    // The gas must be released, so holding both pedals does not flip the direction.
    if (brakeInput > 0.1f && gasInput < 0.1f && stopped && (canGoReverseNow || forwardSpeed_ < 0)) {
      direction = -1;
      currentGear = 0;
      changingGear = false;
    }
  } else if (gasInput > 0.1f && brakeInput < 0.1f && forwardSpeed_ > -kReverseEngageSpeed) {
    // Reached once the car rolls back slower than 1.4 m/s, or already moves forwards. Until then
    // the gas pedal works as the brake.
    direction = 1;
    currentGear = 0;
    changingGear = false;
  }
}

void CarController::updateNitro(float dt, float throttle) {
  boosting_ = useNitro && nitroInput > 0.5f && nitroAmount > 0 && throttle > 0.05f && engineRunning;
  // nitroAmount is a 0..1 tank that lasts nitroDuration seconds: at 4 s, a 0.02 s step uses 0.005.
  // The 0.01 floor avoids dividing by zero.
  if (boosting_) nitroAmount = std::max(0.0f, nitroAmount - dt / std::max(0.01f, nitroDuration));
  else if (nitroRefillTime > 0) nitroAmount = std::min(1.0f, nitroAmount + dt / nitroRefillTime);
}

// Makes at most one shift per call. While changingGear is set, applyDrive sends no engine torque
// to the wheels.
void CarController::updateGearbox(float dt, float drivenRPM, float /*throttle*/) {
  if (changingGear) {
    shiftTimer_ -= dt;
    if (shiftTimer_ > 0) return;
    changingGear = false;
  }
  if (direction < 0 || gearRatios.empty()) {
    currentGear = 0;
    return;
  }
  int last = static_cast<int>(gearRatios.size()) - 1;
  currentGear = std::clamp(currentGear, 0, last);
  bool driveOnGround = false;
  for (VehicleWheel* w : wheels_) driveOnGround = driveOnGround || (w->power && w->isGrounded());
  int shift = 0;
  // A driven wheel must touch the ground, so the car does not shift up in mid-air.
  if (drivenRPM >= gearShiftUpRPM && currentGear < last && driveOnGround) {
    shift = 1;
  } else if (drivenRPM <= gearShiftDownRPM && currentGear > 0) {
    // Only when the lower gear does not put the revs straight past the shift-up point.
    float lower = drivenRPM * gearRatios[static_cast<size_t>(currentGear - 1)] / gearRatios[static_cast<size_t>(currentGear)];
    // From 2000 rpm, going from ratio 2 down to 3 gives 3000. The 5% margin keeps the lower gear
    // from shifting straight up again.
    if (lower < gearShiftUpRPM * 0.95f) shift = -1;
  }
  if (shift) {
    // The new gear counts at once; the delay only holds back the drive.
    currentGear += shift;
    if (gearShiftingDelay > 0) {
      changingGear = true;
      shiftTimer_ = gearShiftingDelay;
    }
  }
}

void CarController::updateEngine(float dt, float throttle, float drivenRPM) {
  if (!engineRunning) {
    // Falls by maxEngineRPM each second, so from full revs it stops in one second.
    engineRPM = Mathf::MoveTowards(engineRPM, 0, maxEngineRPM * dt);
    idleInput = 0;
    clutchInput = 1;
    return;
  }
  // The clutch slips below launch revs and opens while a gear changes.
  float launchRPM = Mathf::Lerp(minEngineRPM, maxEngineRPM, 0.4f);
  // 1 is fully open, 0 fully closed. With revs from 1000 to 7000, launch is at 3400, so wheels
  // asking for 2200 leave it at 0.5.
  clutchInput = changingGear ? 1.0f : 1.0f - Mathf::InverseLerp(minEngineRPM, launchRPM, drivenRPM);
  float coupled = std::max(drivenRPM, minEngineRPM);
  float unloaded = Mathf::Lerp(minEngineRPM, changingGear ? maxEngineRPM * 0.7f : launchRPM, throttle);
  // In that example full throttle gives unloaded revs of 3400, and the half-open clutch puts the
  // target at 2800. The inner max keeps a slipping clutch from pulling revs below the wheels'
  // speed.
  float target = Mathf::Lerp(coupled, std::max(coupled, unloaded), clutchInput);
  // The target may pass maxEngineRPM by 2%, where applyDrive cuts the torque; this makes the rev
  // limiter.
  target = std::min(target, maxEngineRPM * 1.02f);
  // Closes a share dt / engineInertia of the gap each step. An inertia below dt, even zero, jumps
  // straight to the target.
  engineRPM += (target - engineRPM) * Mathf::Clamp01(dt / std::max(dt, engineInertia));
  idleInput = throttle < 0.05f ? 1.0f - Mathf::InverseLerp(minEngineRPM, minEngineRPM * 1.5f, engineRPM) : 0.0f;
}

void CarController::applyDrive(float throttle, float brake) {
  int powered = 0;
  for (VehicleWheel* w : wheels_) powered += w->power && w->wheelCollider() ? 1 : 0;
  float engineTorque = 0;
  if (engineRunning && !changingGear && fuelInput > 0 && engineRPM < maxEngineRPM) {
    // Nitro lifts only the forward limit: 200 with a bonus of 0.2 becomes 240. Past the limit the
    // torque stops, but no brake is applied.
    float limit = direction > 0 ? maxSpeed * (boosting_ ? 1 + nitroSpeedBonus : 1.0f) : maxReverseSpeed;
    if (speed_ < limit) engineTorque = maxEngineTorque * torqueAt(engineRPM) * throttle * boostInput();
  }
  // Shared equally: 300 Nm at a total ratio of 10 over two driven wheels is 1500 Nm each, negative
  // in reverse.
  float perWheel = powered ? engineTorque * gearRatio() * static_cast<float>(direction) / static_cast<float>(powered) : 0;
  bool idle = throttle < 0.05f && brake < 0.05f;
  bool parked = idle && speed_ < 1.0f && handbrakeInput < 0.05f;

  for (VehicleWheel* w : wheels_) {
    WheelCollider* wc = w->wheelCollider();
    if (!wc) continue;
    WheelHit hit;
    bool grounded = wc->GetGroundHit(hit);
    float motor = w->power ? perWheel : 0.0f;
    if (handling.tcs && motor != 0 && grounded) {
      float spin = hit.forwardSlip * Mathf::Sign(motor);
      // Slip of 0.4 halves the torque and 0.6 removes it.
      if (spin > kTcsSlip) motor *= Mathf::Clamp01(1.0f - (spin - kTcsSlip) * 2.5f);
    }
    wc->motorTorque = motor;

    float b = w->brake ? brake * brakeTorque : 0.0f;
    // Off below 2 m/s, so the brakes can hold fully as the car comes to rest.
    if (handling.abs && b > 0 && grounded && std::fabs(forwardSpeed_) > 2) {
      float lock = -hit.forwardSlip * Mathf::Sign(forwardSpeed_);
      if (lock > kAbsSlip) b *= 0.25f;
    }
    // The strongest brake demand wins instead of adding up, and the handbrake comes after the
    // anti-lock cut, so it can still lock its wheels.
    if (w->handbrake) b = std::max(b, handbrakeInput * handbrakeTorque);
    if (w->power && idle && engineRunning) b = std::max(b, engineBraking);
    if (parked) b = std::max(b, brakeTorque * 0.25f);  // holds the car on a slope
    wc->brakeTorque = b;
  }
}

void CarController::applySteering(float dt) {
  float limit = SteerLimit();
  float target = steerInput * limit;
  bool grounded = groundedWheelCount() > 0;
  // Near standstill the slip angle swings wildly on tiny velocities, so the assists wait for 10
  // km/h.
  if (grounded && speed_ > 10 && body_) {
    Vector3 local = transform()->InverseTransformDirection(body_->velocity());
    // Positive when the car slides to its right of where it points.
    float slip = std::atan2(local.x, std::fabs(local.z)) * Mathf::Rad2Deg;
    // Steers towards the slide: 3 m/s sideways at 10 m/s forwards is 16.7 degrees, and a factor of
    // 0.6 adds 10.
    if (handling.counterSteering > 0) target += slip * handling.counterSteering;
    if (handling.tractionHelper > 0) {
      float frontSlide = 0;
      for (VehicleWheel* w : wheels_) {
        WheelHit hit;
        if (w->steer && w->wheelCollider() && w->wheelCollider()->GetGroundHit(hit))
          frontSlide = std::max(frontSlide, std::fabs(hit.sidewaysSlip));
      }
      // A front slip of 0.4 with a helper of 0.4 leaves 80% of the steering.
      target *= 1.0f - handling.tractionHelper * Mathf::Clamp01((frontSlide - 0.15f) * 2.0f);
    }
    // Bounded by the full lock, not the speed limit, so counter-steering may exceed what the
    // driver could ask for at this speed.
    target = Mathf::Clamp(target, -steerAngle, steerAngle);
  }
  currentSteerAngle = Mathf::MoveTowards(currentSteerAngle, target, steeringRate * dt);
  for (VehicleWheel* w : wheels_)
    if (w->steer && w->wheelCollider()) w->wheelCollider()->steerAngle = currentSteerAngle;
}

void CarController::applyGrip() {
  for (VehicleWheel* w : wheels_) {
    WheelCollider* wc = w->wheelCollider();
    if (!wc) continue;
    float side = handling.sidewaysGrip;
    if (w->axle == WheelAxle::Rear) side *= handling.rearSidewaysGrip;
    if (w->handbrake) side *= Mathf::Lerp(1.0f, handling.handbrakeRearGrip, handbrakeInput);
    // Always worked out from the wheel's base stiffness; scaling the current value would compound
    // the factors every step.
    wc->forwardFriction.stiffness = w->baseForwardStiffness() * handling.forwardGrip;
    wc->sidewaysFriction.stiffness = w->baseSidewaysStiffness() * side;
  }
}

void CarController::applyAssists(float dt) {
  Rigidbody& rb = *body_;
  rb.angularDrag = handling.angularDrag;
  Transform* t = transform();
  Vector3 up = t->up();
  int grounded = groundedWheelCount();
  Vector3 v = rb.velocity();
  float v2 = v.sqrMagnitude();

  // Pushes along the car's own down, so it also presses the car onto a wall or loop. A factor of 3
  // at 50 m/s gives 7500 N.
  if (grounded > 0 && handling.downforce > 0) rb.AddForce(up * (-handling.downforce * v2));

  // Anti-roll bars: across each axle, the more compressed side is held up.
  if (handling.antiRoll > 0) {
    for (size_t i = 0; i < wheels_.size(); ++i)
      for (size_t j = i + 1; j < wheels_.size(); ++j) {
        VehicleWheel *a = wheels_[i], *b = wheels_[j];
        if (a->axle != b->axle || !a->wheelCollider() || !b->wheelCollider()) continue;
        float travel = a->wheelCollider()->suspensionDistance;
        // A compression difference of 0.2 over 0.25 m of travel at 5000 N/m gives 250 N, up on one
        // side and down on the other.
        float force = (a->compression() - b->compression()) * travel * handling.antiRoll;
        if (a->isGrounded()) rb.AddForceAtPosition(up * force, a->transform()->position());
        if (b->isGrounded()) rb.AddForceAtPosition(up * -force, b->transform()->position());
      }
  }

  // The turn about the car's own up since the last step (also on walls and in loops).
  Vector3 fwd = t->forward();
  // Zero on the first step after enabling or a teleport. The steering helper also ignores turns of
  // 10 degrees or more in one step.
  float yawStep = haveYaw_ ? Vector3::SignedAngle(Vector3::ProjectOnPlane(lastForward_, up), fwd, up) : 0.0f;
  lastForward_ = fwd;
  haveYaw_ = true;
  if (grounded >= 2) {
    // Steering helper: the velocity turns with the heading.
    if (handling.steeringHelper > 0 && std::fabs(yawStep) < 10)
      rb.SetVelocity(Quaternion::AngleAxis(yawStep * handling.steeringHelper, up) * rb.velocity());
    // Stability control: holds the yaw rate near what the steering asks for.
    if (handling.esp && speed_ > 15) {
      Vector3 w = rb.angularVelocity();
      float yawRate = Vector3::Dot(w, up);
      // Yaw rate of a car following its front wheels: 20 m/s, 5 degrees and a 2.5 m wheelbase give
      // 0.7 rad/s, plus 0.1 of slack.
      float wanted = std::fabs(forwardSpeed_ * std::tan(currentSteerAngle * Mathf::Deg2Rad) / wheelbase_) + 0.1f;
      if (std::fabs(yawRate) > wanted) {
        // Takes off only part of the excess: strength 0.8 with a 0.02 s step removes 8% of it.
        float reduced = Mathf::Lerp(std::fabs(yawRate), wanted, handling.espStrength * 5 * dt);
        rb.SetAngularVelocity(w + up * (std::copysign(reduced, yawRate) - yawRate));
      }
    }
  } else if (grounded == 0 && handling.airStabilizer > 0) {
    // In the air: the car levels itself and stops tumbling, keeping its spin about its own up.
    Vector3 w = rb.angularVelocity();
    Vector3 spin = up * Vector3::Dot(w, up);
    // The axis that tips the roof towards the sky. Its length is the sine of the tilt, so 30
    // degrees asks for 1.25 rad/s and an upright car for none.
    Vector3 level = Vector3::Cross(up, Vector3::up()) * 2.5f;
    rb.SetAngularVelocity(spin + Vector3::Lerp(w - spin, level, handling.airStabilizer * 3 * dt));
  }
}

void CarController::OnCollisionEnter(const Collision& collision) { onCollisionEnter.Invoke(collision); }
void CarController::OnTriggerEnter(Collider* other) { onTriggerEnter.Invoke(other); }
void CarController::OnTriggerExit(Collider* other) { onTriggerExit.Invoke(other); }

}  // namespace wv
