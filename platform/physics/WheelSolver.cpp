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
constexpr float kBumpStop = 3;  // the bump stop's stiffness and damping, in springs and dampers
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
  // New inputs (or a motor that pushes) wake a sleeping body.
  bool awake = b->isActive();
  for (WheelCollider* w : body.wheels) {
    bool changed = w->motorTorque != w->lastMotor_ || w->brakeTorque != w->lastBrake_ || w->steerAngle != w->lastSteer_;
    if (simulated && !awake && (changed || w->motorTorque != 0)) {
      b->activate(true);
      awake = true;
    }
    w->lastMotor_ = w->motorTorque;
    w->lastBrake_ = w->brakeTorque;
    w->lastSteer_ = w->steerAngle;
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

  // Every wheel's ground probe first: wheels on the same layers go out in one
  // batch, which finds what lies under the whole car in a single look-up.
  probeRays_.resize(n);
  probeHits_.resize(n);
  probeFound_.assign(n, 0);
  {
    size_t first = 0;
    while (first < n) {
      uint32_t mask = project.CollisionMask(body.wheels[first]->gameObject()->layer());
      size_t last = first;
      while (last < n && project.CollisionMask(body.wheels[last]->gameObject()->layer()) == mask) {
        WheelCollider* w = body.wheels[last];
        Transform* t = w->transform();
        float sy = std::fabs(t->lossyScale().y);
        Vector3 up = t->up().normalized();
        probeRays_[last] = {t->TransformPoint(w->center), -up, (w->suspensionDistance + w->radius) * sy};
        ++last;
      }
      QueryFilter filter;
      filter.layerMask = mask;
      filter.hitTriggers = false;
      filter.ignoreObject = b;
      bool found[16];
      for (size_t k = first; k < last;) {
        size_t count = std::min<size_t>(last - k, 16);
        world_.RayClosestMany(&probeRays_[k], static_cast<int>(count), filter, &probeHits_[k], found);
        for (size_t j = 0; j < count; ++j) probeFound_[k + j] = found[j];
        k += count;
      }
      first = last;
    }
  }

  contacts_.clear();
  for (size_t index = 0; index < n; ++index) {
    WheelCollider* w = body.wheels[index];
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

    RaycastHit hit = probeHits_[index];
    if (!(reach > 0) || !probeFound_[index]) {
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
    c.normal = normal;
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
    // Past its full travel the suspension is on its bump stop, much stiffer than the spring:
    // under a heavy lasting load (round a loop) the car rides on its wheels, not its body.
    if (compression > travel)
      force += kBumpStop * (s.spring * (compression - travel) + s.damper * std::max(0.0f, compressionSpeed));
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
    predicted.push(b, c.normal * (c.load * dt), c.rel);
    contacts_.push_back(c);
  }

  if (!simulated || !awake) {
    for (WheelCollider* w : body.wheels) w->spinAngle_ = std::fmod(w->spinAngle_ + w->rpm() * 6.0f * dt, 360.0f);
    return;
  }

  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < contacts_.size(); ++k) {
      // Every other round runs backwards, so no wheel is favoured.
      Contact& c = contacts_[round % 2 ? contacts_.size() - 1 - k : k];
      WheelCollider* w = c.wheel;
      // Rolling: the tyre, the wheel and its brake solved together, so that a
      // held brake makes the tyre hold the ground at once.
      float kb = inverseMassAt(b, c.rel, c.forward);
      float kw = c.radius * c.radius / c.inertia;
      float vc = (predicted.at(c.rel) - c.groundVelocity).dot(c.forward);
      float omega = w->angularVelocity_;
      float dLong = 0, dBrake = 0;
      bool held = false;
      if (c.capBrake > 0 && c.capLong > 0) {
        // The wheel stands still and the tyre stops the contact (within its grip);
        // the brake must give what keeps the wheel still.
        float lam = std::clamp(c.accLong - vc / kb, -c.capLong, c.capLong) - c.accLong;
        float brake = lam * c.radius - omega * c.inertia;
        if (std::fabs(c.accBrake + brake) <= c.capBrake) {
          dLong = lam;
          dBrake = brake;
          held = true;
        }
      }
      if (!held) {
        // The wheel turns; the brake works against the turn with all it has.
        if (c.capBrake > 0 && omega != 0) dBrake = (omega > 0 ? -c.capBrake : c.capBrake) - c.accBrake;
        if (c.capLong > 0) {
          float want = ((omega + dBrake / c.inertia) * c.radius - vc) / (kb + kw);
          dLong = std::clamp(c.accLong + want, -c.capLong, c.capLong) - c.accLong;
        }
      }
      c.accLong += dLong;
      c.accBrake += dBrake;
      w->angularVelocity_ = omega + (dBrake - dLong * c.radius) / c.inertia;
      // Sideways: no sliding, within the grip the rolling leaves over.
      float dSide = 0;
      if (c.capSide > 0) {
        float used = c.capLong > 0 ? c.accLong / c.capLong : 0.0f;
        float cap = c.capSide * std::sqrt(std::max(0.0f, 1.0f - used * used));
        float vrel = (predicted.at(c.rel) - c.groundVelocity).dot(c.side);
        float k = inverseMassAt(b, c.rel, c.side);
        dSide = std::clamp(c.accSide - vrel / k, -cap, cap) - c.accSide;
        c.accSide += dSide;
      }
      predicted.push(b, c.forward * dLong + c.side * dSide, c.rel);
    }
  }

  for (Contact& c : contacts_) {
    btVector3 impulse = c.normal * (c.load * dt) + c.forward * c.accLong + c.side * c.accSide;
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
