#include "physics/WheelSolver.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "physics/WheelCollider.h"

namespace wv::detail {

namespace {
constexpr int kRounds = 8;
constexpr float kSlipSpeedFloor = 1.0f;  // m/s: slips are measured against at least this speed

// Velocity change at `rel` along `dir` per unit impulse there.
float inverseMassAt(const btRigidBody* b, const btVector3& rel, const btVector3& dir) {
  btVector3 lin = dir * b->getLinearFactor() * b->getInvMass();
  btVector3 ang = (b->getInvInertiaTensorWorld() * rel.cross(dir * b->getLinearFactor())) * b->getAngularFactor();
  return lin.dot(dir) + ang.cross(rel).dot(dir);
}

struct Velocity {
  btVector3 linear, angular;
  btVector3 at(const btVector3& rel) const { return linear + angular.cross(rel); }
  void push(const btRigidBody* b, const btVector3& impulse, const btVector3& rel) {
    linear += impulse * b->getLinearFactor() * b->getInvMass();
    angular += (b->getInvInertiaTensorWorld() * rel.cross(impulse * b->getLinearFactor())) * b->getAngularFactor();
  }
};
}  // namespace

void WheelSolver::Solve(BodyRecord& body, float dt) {
  btRigidBody* b = body.body.get();
  const bool simulated = !body.kinematic;
  const float mass = simulated && b->getInvMass() > 0 ? 1.0f / b->getInvMass() : body.mass;
  const size_t n = body.wheels.size();
  Project& project = Engine::Get().project();
  bool awake = b->isActive();
  if (simulated && !awake)
    for (WheelCollider* w : body.wheels)
      if (w->motorTorque != 0) {
        b->activate(true);
        awake = true;
      }

  Velocity v{b->getLinearVelocity(), b->getAngularVelocity()};
  // What Bullet adds during the step: forces so far and gravity.
  Velocity predicted = v;
  if (simulated) {
    predicted.linear += (b->getTotalForce() * b->getInvMass() + b->getGravity() * b->getLinearFactor()) * dt;
    predicted.angular += (b->getInvInertiaTensorWorld() * b->getTotalTorque()) * dt;
  }
  const btVector3 com = b->getCenterOfMassPosition();
  const btVector3 gravity = b->getGravity();

  contacts_.clear();
  for (WheelCollider* w : body.wheels) {
    Transform* t = w->transform();
    float sy = std::fabs(t->lossyScale().y);
    float radius = w->radius * sy, travel = w->suspensionDistance * sy;
    float inertia = 0.5f * w->mass * radius * radius;
    w->sprungMass_ = mass / static_cast<float>(n);
    w->grounded_ = false;
    if (!(radius > 0) || !(travel >= 0) || !(inertia > 0) || !std::isfinite(radius + travel + inertia)) {
      if (!w->badLogged_)
        Debug::LogError("Physics: WheelCollider on '" + w->gameObject()->path() + "' has radius " + ToText(w->radius) +
                        ", suspension distance " + ToText(w->suspensionDistance) + " and mass " + ToText(w->mass) +
                        "; each must be a finite number above 0, so the wheel does nothing");
      w->badLogged_ = true;
      continue;
    }
    w->badLogged_ = false;
    Vector3 up = t->up().normalized();
    Vector3 top = t->TransformPoint(w->center);
    float reach = travel + radius;
    w->rayFrom_ = top;
    w->rayTo_ = top - up * reach;

    QueryFilter filter;
    filter.layerMask = project.CollisionMask(w->gameObject()->layer());
    filter.hitTriggers = false;
    filter.ignoreObject = b;
    RaycastHit hit;
    if (!world_.RayClosest(top, -up, reach, filter, hit)) {
      // In the air: the motor and the brake act on the wheel alone.
      float omega = w->angularVelocity_ + w->motorTorque / inertia * dt;
      float brake = std::max(0.0f, w->brakeTorque) / inertia * dt;
      omega = std::fabs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
      w->angularVelocity_ = omega / (1.0f + std::max(0.0f, w->wheelDampingRate) * dt / inertia);
      continue;
    }

    Contact c;
    c.wheel = w;
    c.point = ToBt(hit.point);
    c.rel = c.point - com;
    c.up = ToBt(up);
    c.radius = radius;
    c.inertia = inertia;
    c.groundVelocity = btVector3(0, 0, 0);
    if (hit.collider && hit.collider->record_ && hit.collider->record_->body) {
      BodyRecord* g = hit.collider->record_->body;
      if (g->body && g->inWorld) {
        c.groundVelocity = g->body->getVelocityInLocalPoint(c.point - g->body->getCenterOfMassPosition());
        if (!g->kinematic) c.ground = g->body.get();
      }
    }
    btVector3 normal = ToBt(hit.normal);
    Quaternion steer = t->rotation() * Quaternion::AngleAxis(w->steerAngle, Vector3::up());
    btVector3 fwd = ToBt(steer * Vector3::forward());
    fwd -= normal * fwd.dot(normal);
    if (fwd.length2() < 1e-8f) fwd = normal.cross(ToBt(t->right()));
    c.forward = fwd.normalized();
    c.side = normal.cross(c.forward).normalized();

    // Suspension: rests at its target under the body's weight.
    float compression = reach - hit.distance;
    btVector3 vp = v.at(c.rel) - c.groundVelocity;
    float compressionSpeed = -vp.dot(c.up);
    float weight = std::max(0.0f, -gravity.dot(c.up)) * w->sprungMass_;
    const JointSpring& s = w->suspensionSpring;
    float force = weight + s.spring * (compression - s.targetPosition * travel) + s.damper * compressionSpeed;
    c.load = std::isfinite(force) ? std::max(0.0f, force) : 0.0f;

    // Slip as the step begins.
    float vLong = vp.dot(c.forward), vSide = vp.dot(c.side);
    float speed = std::max(std::fabs(vLong), kSlipSpeedFloor);
    float rim = w->angularVelocity_ * radius;
    w->grounded_ = true;
    w->hitDistance_ = hit.distance;
    w->hit_.point = hit.point;
    w->hit_.normal = hit.normal;
    w->hit_.collider = hit.collider;
    w->hit_.forwardDir = FromBt(c.forward);
    w->hit_.sidewaysDir = FromBt(c.side);
    w->hit_.forwardSlip = (rim - vLong) / speed;
    w->hit_.sidewaysSlip = vSide / speed;
    w->hit_.force = c.load;

    const WheelFrictionCurve& ff = w->forwardFriction;
    const WheelFrictionCurve& sf = w->sidewaysFriction;
    c.capLong = c.load * std::max(0.0f, ff.stiffness) * ff.Grip(w->hit_.forwardSlip) * dt;
    c.capSide = c.load * std::max(0.0f, sf.stiffness) * sf.Grip(w->hit_.sidewaysSlip) * dt;
    c.capBrake = std::max(0.0f, w->brakeTorque) * dt;
    if (!simulated) {
      w->angularVelocity_ = vLong / radius;  // rolls with the ground
      continue;
    }
    // The motor turns the wheel; its bearing slows it.
    w->angularVelocity_ += w->motorTorque / inertia * dt;
    w->angularVelocity_ /= 1.0f + std::max(0.0f, w->wheelDampingRate) * dt / inertia;
    predicted.push(b, c.up * (c.load * dt), c.rel);
    contacts_.push_back(c);
  }

  if (!simulated || !awake) {
    for (WheelCollider* w : body.wheels) w->spinAngle_ = std::fmod(w->spinAngle_ + w->rpm() * 6.0f * dt, 360.0f);
    return;
  }

  for (int round = 0; round < kRounds; ++round) {
    for (Contact& c : contacts_) {
      WheelCollider* w = c.wheel;
      // The brake holds the wheel still, up to its torque.
      if (c.capBrake > 0) {
        float next = std::clamp(c.accBrake - w->angularVelocity_ * c.inertia, -c.capBrake, c.capBrake);
        w->angularVelocity_ += (next - c.accBrake) / c.inertia;
        c.accBrake = next;
      }
      // The tyre rolls with the ground...
      float oldLong = c.accLong, oldSide = c.accSide;
      if (c.capLong > 0) {
        float vrel = (predicted.at(c.rel) - c.groundVelocity).dot(c.forward) - w->angularVelocity_ * c.radius;
        float k = inverseMassAt(b, c.rel, c.forward) + c.radius * c.radius / c.inertia;
        c.accLong = std::clamp(c.accLong - vrel / k, -c.capLong, c.capLong);
      }
      // ...and does not slide sideways,
      if (c.capSide > 0) {
        float vrel = (predicted.at(c.rel) - c.groundVelocity).dot(c.side);
        float k = inverseMassAt(b, c.rel, c.side);
        c.accSide = std::clamp(c.accSide - vrel / k, -c.capSide, c.capSide);
      }
      // within one grip shared by both directions.
      if (c.capLong > 0 && c.capSide > 0) {
        float e = (c.accLong / c.capLong) * (c.accLong / c.capLong) + (c.accSide / c.capSide) * (c.accSide / c.capSide);
        if (e > 1) {
          float s = 1.0f / std::sqrt(e);
          c.accLong *= s;
          c.accSide *= s;
        }
      }
      float dLong = c.accLong - oldLong, dSide = c.accSide - oldSide;
      predicted.push(b, c.forward * dLong + c.side * dSide, c.rel);
      w->angularVelocity_ -= dLong * c.radius / c.inertia;
    }
  }

  for (Contact& c : contacts_) {
    btVector3 impulse = c.up * (c.load * dt) + c.forward * c.accLong + c.side * c.accSide;
    btVector3 force = impulse / dt;
    b->applyForce(force, c.rel);
    if (c.ground) {
      c.ground->applyForce(-force, c.point - c.ground->getCenterOfMassPosition());
      c.ground->activate(true);
    }
  }
  for (WheelCollider* w : body.wheels) w->spinAngle_ = std::fmod(w->spinAngle_ + w->rpm() * 6.0f * dt, 360.0f);
}

}  // namespace wv::detail
