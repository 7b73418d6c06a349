/*
 * Carries a car between peers: the owner packs pose, motion and controls in WriteState, and the
 * other peers unpack them in ReadState. The first state read whole sets remote_, which nothing
 * here clears; from then on Update refuses local control and FixedUpdate moves the body. ReadState
 * keeps the latest state with its age, targetPosition projects it forward, and each physics step
 * closes part of the gap to that point.
 */
#include "vehicle/VehicleNetworkSync.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Rigidbody.h"
#include "rooms/RoomClient.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {
constexpr float kMaxSpeed = 120;    // m/s carried in a state
constexpr float kMaxSpin = 30;      // rad/s
enum Flags : uint8_t { kDead = 1, kNitro = 2, kBrake = 4, kLights = 8 };

// 1 becomes 127 and -1 becomes -127; 0.5 gives 63.5, rounds to 64 and reads back as about 0.504.
int8_t toByte(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }
float fromByte(uint8_t b) { return static_cast<float>(static_cast<int8_t>(b)) / 127.0f; }
}  // namespace

void VehicleNetworkSync::Awake() {
  car_ = GetComponent<CarController>();
  body_ = GetComponent<Rigidbody>();
}

void VehicleNetworkSync::Update() {
  if (!car_) return;
  if (remote_) {
    // A copy is moved by the owner's states, never by local input.
    if (car_->canControl) car_->SetCanControl(false);
    return;
  }
  // Acts only when isDead changes, so a car that stays alive keeps whatever control other code
  // gave it.
  if (isDead && !wasDead_) car_->SetCanControl(false);
  else if (!isDead && wasDead_) car_->SetCanControl(true);
  wasDead_ = isDead;
}

// With stateAge_ at 0.1 s, 0.15 s since arrival and 20 m/s, the target lies 5 m past the sent
// position. Once the age reaches maxExtrapolation the target stands still, so a copy comes to rest
// when states stop arriving.
Vector3 VehicleNetworkSync::targetPosition() const {
  float age = std::clamp(stateAge_ + static_cast<float>(Time::unscaledTime() - receivedAt_), 0.0f, maxExtrapolation);
  return statePosition_ + stateVelocity_ * age;
}

void VehicleNetworkSync::FixedUpdate() {
  if (!remote_ || !body_) return;
  Vector3 target = targetPosition();
  Vector3 here = body_->position();
  // A rate of 12 and a step of 0.02 s close 24% of the gap; the clamp keeps a high rate from
  // overshooting.
  float t = std::clamp(followRate * Time::fixedDeltaTime(), 0.0f, 1.0f);
  if ((target - here).magnitude() > teleportDistance) t = 1;
  Vector3 next = here + (target - here) * t;
  Quaternion rot = Quaternion::Slerp(body_->rotation(), stateRotation_, t);
  body_->MovePosition(next);
  body_->MoveRotation(rot);
}

void VehicleNetworkSync::WriteState(StateWriter& out) {
  Vector3 pos = body_ ? body_->position() : transform()->position();
  Quaternion rot = body_ ? body_->rotation() : transform()->rotation();
  Vector3 vel = body_ ? body_->velocity() : Vector3();
  Vector3 spin = body_ ? body_->angularVelocity() : Vector3();
  out.WriteVector3(pos);
  out.WriteRotation(rot);
  out.WriteHalfRange(vel.x, kMaxSpeed);
  out.WriteHalfRange(vel.y, kMaxSpeed);
  out.WriteHalfRange(vel.z, kMaxSpeed);
  out.WriteHalfRange(spin.x, kMaxSpin);
  out.WriteHalfRange(spin.y, kMaxSpin);
  out.WriteHalfRange(spin.z, kMaxSpin);
  uint8_t flags = isDead ? kDead : 0;
  if (car_) {
    out.WriteByte(static_cast<uint8_t>(toByte(car_->steerInput)));
    out.WriteByte(static_cast<uint8_t>(toByte(car_->gasInput)));
    if (car_->isBoosting()) flags |= kNitro;
    if (car_->brakeInput > 0.1f) flags |= kBrake;
    if (car_->lowBeamHeadlightsOn || car_->highBeamHeadlightsOn) flags |= kLights;
  } else {
    // Without a controller two zero bytes still go out, so the flags stay at the same place in the
    // state.
    out.WriteByte(0);
    out.WriteByte(0);
  }
  out.WriteByte(flags);
}

void VehicleNetworkSync::ReadState(StateReader& in, const MessageInfo& info) {
  Vector3 pos = in.ReadVector3();
  Quaternion rot = in.ReadRotation();
  Vector3 vel(in.ReadHalfRange(kMaxSpeed), in.ReadHalfRange(kMaxSpeed), in.ReadHalfRange(kMaxSpeed));
  Vector3 spin(in.ReadHalfRange(kMaxSpin), in.ReadHalfRange(kMaxSpin), in.ReadHalfRange(kMaxSpin));
  float steer = fromByte(in.ReadByte());
  float gas = fromByte(in.ReadByte());
  uint8_t flags = in.ReadByte();
  // Nothing has been applied yet, so a state that ends early leaves the last target in force and
  // does not turn this car into a copy.
  if (in.failed()) return;
  if (!remote_) {
    remote_ = true;
    if (body_) body_->isKinematic = true;
    if (car_) car_->SetCanControl(false);
  }
  statePosition_ = pos;
  stateRotation_ = rot;
  stateVelocity_ = vel;
  stateAngular_ = spin;
  stateTime_ = info.sentServerTime;
  receivedAt_ = Time::unscaledTime();
  RoomClient* client = RoomClient::Main();
  // Sent at 100.22 and read at 100.30 gives 0.08 s. A service clock behind the stamp gives 0
  // rather than a backward projection.
  stateAge_ = client && client->inRoom() ? static_cast<float>(std::max(0.0, client->serverTime() - stateTime_)) : 0.0f;
  isDead = (flags & kDead) != 0;
  if (car_) {
    // For the copy's looks (wheels, lamps); it is not driven by them.
    car_->steerInput = steer;
    car_->gasInput = gas;
    car_->brakeInput = (flags & kBrake) ? 1.0f : 0.0f;
    car_->lowBeamHeadlightsOn = (flags & kLights) != 0;
  }
  if (body_ && (pos - body_->position()).magnitude() > teleportDistance) {
    transform()->SetPositionAndRotation(pos, rot);
  }
}

}  // namespace wv
