/*
 * Streams a car's pose from its owner and replays it on the other peers. Start settles the role
 * once; after that WriteState and ReadState carry the data and FixedUpdate moves the car. A remote
 * car stays where it spawned until a first complete state has arrived.
 */
#include "online/RoomCarSync.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "physics/Rigidbody.h"
#include "rooms/RoomClient.h"
#include "vehicle/CarController.h"

namespace wv {
namespace {
constexpr double kMaxPrediction = 0.5;  // seconds a state is carried on at most
}  // namespace

void RoomCarSync::Awake() {
  // The view streams this component's state.
  if (NetworkView* view = GetComponent<NetworkView>()) {
    bool listed = false;
    for (auto& c : view->observed) listed = listed || c.get() == this;
    // Added only when absent, so a view already set up with this component does not observe it
    // twice.
    if (!listed) view->observed.push_back(Ref<Component>(this));
  }
}

void RoomCarSync::Start() {
  NetworkView* view = GetComponent<NetworkView>();
  remote_ = view && !view->isMine();
  if (!remote_) return;
  // Someone else's car: the stream moves it, nothing here drives it.
  if (auto* rb = GetComponent<Rigidbody>()) {
    rb->isKinematic = true;
    rb->useGravity = false;
  }
  if (auto* car = GetComponent<CarController>()) {
    car->externalController = true;
    car->SetCanControl(false);
  }
  position_ = transform()->position();
  rotation_ = transform()->rotation();
}

void RoomCarSync::WriteState(StateWriter& out) {
  Transform* t = transform();
  Vector3 v;
  if (auto* rb = GetComponent<Rigidbody>()) v = rb->velocity();
  out.WriteVector3(t->position());
  out.WriteRotation(t->rotation());
  // Order and range must match ReadState, which has no field names to go by.
  out.WriteHalfRange(v.x, kSpeedRange);
  out.WriteHalfRange(v.y, kSpeedRange);
  out.WriteHalfRange(v.z, kSpeedRange);
}

void RoomCarSync::ReadState(StateReader& in, const MessageInfo& info) {
  Vector3 p = in.ReadVector3();
  Quaternion q = in.ReadRotation();
  Vector3 v;
  v.x = in.ReadHalfRange(kSpeedRange);
  v.y = in.ReadHalfRange(kSpeedRange);
  v.z = in.ReadHalfRange(kSpeedRange);
  // Everything is read into locals first, so a message cut short leaves the last good state whole.
  if (in.failed()) return;
  position_ = p;
  rotation_ = q;
  velocity_ = v;
  stateTime_ = info.sentServerTime;
  haveState_ = true;
}

void RoomCarSync::FixedUpdate() {
  if (!remote_ || !haveState_) return;
  RoomClient* c = RoomClient::Main();
  // At 20 m/s a state 0.2 s old puts the target 4 m ahead; from 0.5 s on it stays at 10 m. A
  // negative age counts as 0.
  double age = c ? std::clamp(c->serverTime() - stateTime_, 0.0, kMaxPrediction) : 0.0;
  Vector3 target = position_ + velocity_ * static_cast<float>(age);
  Transform* t = transform();
  auto* rb = GetComponent<Rigidbody>();
  if (Vector3::Distance(t->position(), target) > snapDistance || !rb) {
    t->SetPositionAndRotation(target, rotation_);
    return;
  }
  // At 0.35 a gap of 10 m to a resting target shrinks to 6.5 m, then to about 4.2 m.
  rb->MovePosition(Vector3::Lerp(t->position(), target, followRate));
  rb->MoveRotation(Quaternion::Slerp(t->rotation(), rotation_, followRate));
}

}  // namespace wv
