#include "vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "math/Mathf.h"
#include "math/Random.h"
#include "nav/Navigation.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/RaycastHit.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/WaypointRoute.h"

namespace wv {

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

CarController* Autopilot::driven() const {
  if (CarController* c = car.get()) return c;
  return VehicleRegistry::activePlayerVehicle();
}

void Autopilot::SetRoute(WaypointRoute* r) {
  route_ = r;
  fixedRoute_ = r != nullptr;
  next_ = -1;
  path_.clear();
  pathTried_ = false;
  waypointsPassed = 0;
  lapsDone_ = false;
}

bool Autopilot::Steep(const CarController& c) {
  const Transform* t = c.transform();
  return std::fabs(t->forward().y) > 0.5f || t->up().y < 0.5f;
}

WaypointRoute* Autopilot::route() {
  if (WaypointRoute* r = route_.get(); r && (r->isActiveAndEnabled() || fixedRoute_)) return r;
  route_.reset();
  fixedRoute_ = false;
  if (SceneObject* o = SceneObject::Find(routeName)) route_ = o->GetComponent<WaypointRoute>();
  if (!route_) route_ = FindObjectOfType<WaypointRoute>();
  if (route_) {
    next_ = -1;
    path_.clear();
    pathTried_ = false;
  }
  return route_.get();
}

void Autopilot::say(const std::string& line) const {
  if (!out) return;
  std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}

std::string Autopilot::ReportLine() const {
  const CarController* c = driven();
  char line[160];
  std::snprintf(line, sizeof line, "autopilot: t=%.1f speed=%.1f km/h airborne=%.2f s out_of_bounds=%d", Time::time(),
                c ? c->speed() : 0.0f, airborneTime, outOfBounds);
  return line;
}

std::string Autopilot::SummaryLine() const {
  char line[200];
  std::snprintf(line, sizeof line,
                "autopilot: %d lap%s done: t=%.1f waypoints=%d airborne=%.2f s longest=%.2f s out_of_bounds=%d recoveries=%d",
                lapsToDrive, lapsToDrive == 1 ? "" : "s", Time::time(), waypointsPassed, airborneTime, longestAirborne,
                outOfBounds, recoveries);
  return line;
}

void Autopilot::attach(CarController* c) {
  detach();
  attached_ = c;
  next_ = -1;
  path_.clear();
  pathTried_ = false;
  outside_ = false;
  stuckTime_ = reverseTime_ = flippedTime_ = spell_ = 0;
  if (!c) return;
  c->externalController = true;
  Ref<Autopilot> self(this);
  enterListener_ = c->onTriggerEnter.AddListener([self](Collider* other) {
    Autopilot* a = self.get();
    if (!a || !other || !other->CompareTag(a->outOfBoundsTag) || a->outside_) return;
    a->outside_ = true;
    a->outsideTime_ = 0;
    ++a->outOfBounds;
    Vector3 p = other->transform()->position();
    if (CarController* car = a->attached_.get()) p = car->transform()->position();
    char line[128];
    std::snprintf(line, sizeof line, "autopilot: out of bounds at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    a->say(line);
  });
  exitListener_ = c->onTriggerExit.AddListener([self](Collider* other) {
    // Put back by someone else (the level's reset): nothing left to do.
    if (Autopilot* a = self.get(); a && other && other->CompareTag(a->outOfBoundsTag)) a->outside_ = false;
  });
}

void Autopilot::detach() {
  if (CarController* c = attached_.get()) {
    c->externalController = false;
    c->gasInput = c->brakeInput = c->steerInput = c->handbrakeInput = c->nitroInput = 0;
    c->onTriggerEnter.RemoveListener(enterListener_);
    c->onTriggerExit.RemoveListener(exitListener_);
  }
  attached_.reset();
  enterListener_ = exitListener_ = 0;
}

void Autopilot::OnDisable() { detach(); }
void Autopilot::OnDestroy() { detach(); }

void Autopilot::FixedUpdate() {
  CarController* c = driven();
  if (c != attached_.get()) attach(c);
  float dt = Time::deltaTime();
  if (!c) {
    // Something to drive and nothing to drive it with: the run has failed, not finished.
    carlessTime_ += dt;
    if ((lapsToDrive > 0 || requireCar) && !lapsDone_ && carlessTime_ >= noCarTimeout) {
      lapsDone_ = true;
      say("autopilot: no car to drive after " + ToText(noCarTimeout) + " s");
      Application::Quit(1);
    }
    return;
  }
  carlessTime_ = 0;
  if (!c->isActiveAndEnabled()) return;
  drive(*c, dt);

  if (c->groundedWheelCount() == 0) {
    airborneTime += dt;
    spell_ += dt;
    longestAirborne = std::max(longestAirborne, spell_);
  } else {
    spell_ = 0;
  }
  if (reportInterval > 0) {
    sinceReport_ += dt;
    if (sinceReport_ >= reportInterval - 1e-4f) {
      sinceReport_ = 0;
      say(ReportLine());
    }
  }
  WaypointRoute* r = route_.get();
  if (lapsToDrive > 0 && !lapsDone_ && r && r->count() > 0 && waypointsPassed >= lapsToDrive * r->count()) {
    lapsDone_ = true;
    say(SummaryLine());
    Application::Quit(0);
  }
}

void Autopilot::putBack(CarController& c) {
  WaypointRoute* r = chaseTarget ? nullptr : route();
  Vector3 pos = c.transform()->position();
  Vector3 ahead = c.transform()->forward();
  if (r && r->count() > 0) {
    int at = next_ < 0 ? r->Nearest(pos) : next_;
    Vector3 from = r->point(at - 1), to = r->point(at);
    pos = from;
    ahead = to - from;
  }
  ahead = Flat(ahead);
  if (ahead.sqrMagnitude() < 1e-4f) ahead = Vector3::forward();
  c.Teleport(pos + Vector3::up() * 1.5f, Quaternion::LookRotation(ahead.normalized()));
  ++recoveries;
  path_.clear();
  pathTried_ = false;
  outside_ = false;
  flippedTime_ = stuckTime_ = reverseTime_ = 0;
}

float Autopilot::clearance(CarController& c, Vector3 direction, float length) const {
  // Walls and fixed obstacles only: bodies (cars) and surfaces that face up (ground, ramps) do not count.
  Transform* t = c.transform();
  Vector3 from = t->position() + Vector3::up() * 0.7f + Flat(t->forward()).normalized() * 1.5f;
  RaycastHit hit;
  if (!Physics::Raycast(from, direction, hit, length, LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
    return length;
  if (hit.rigidbody() || hit.normal.y > 0.5f) return length;
  return hit.distance;
}

Vector3 Autopilot::escapePoint(CarController& c, Vector3 from) const {
  // Away from `from` but along the car's heading (no turning about), on a way the
  // navigation mesh shows clear: the first free one of a fan of directions.
  Vector3 pos = c.transform()->position();
  Vector3 away = Flat(pos - from);
  away = away.sqrMagnitude() > 1e-4f ? away.normalized() : Vector3::zero();
  Vector3 out = away + Flat(c.transform()->forward()).normalized();
  if (out.sqrMagnitude() < 1e-4f) out = Flat(c.transform()->forward());
  out = out.normalized();
  Vector3 fallback = pos + out * 30;
  if (!Navigation::hasNavMesh()) return fallback;
  // Which side it tries first is a coin toss, so runs differ with the seed.
  float side = Random::value() < 0.5f ? 1.0f : -1.0f;
  for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f}) {
    Vector3 p = pos + Quaternion::AngleAxis(turn * side, Vector3::up()) * out * 25;
    std::vector<Vector3> corners;
    if (Navigation::CalculatePath(pos, p, corners) && corners.size() == 2 &&
        Flat(corners.back() - p).magnitude() < 3)
      return p;
  }
  return fallback;
}

void Autopilot::chase(CarController& c, Transform& target, float dt) {
  Transform* t = c.transform();
  Vector3 pos = t->position();
  Vector3 tpos = target.position();
  // The target's velocity, from its motion between steps.
  if (chased_.get() != &target) {
    chased_ = &target;
    chasedVelocity_ = Vector3::zero();
    chasePath_.clear();
    replanIn_ = 0;
  } else if (dt > 0) {
    chasedVelocity_ = Vector3::Lerp(chasedVelocity_, (tpos - chasedLast_) / dt, 0.2f);
  }
  chasedLast_ = tpos;
  Vector3 to = Flat(tpos - pos);
  float distance = to.magnitude();
  // A crash goes to the faster car (its km/h against the other's body speed x 3 and a
  // margin): caught too slow near the target, the car breaks away for a run-up and
  // comes back at speed.
  float theirs = Flat(chasedVelocity_).magnitude() * 3;
  bool slow = c.speed() < theirs + safeMargin;
  if (escapeTime_ <= 0 && distance < runUpDistance && slow) {
    escapeTime_ = 3;
    escapeFrom_ = tpos;
    escapeAim_ = escapePoint(c, tpos);
  }
  Vector3 aim;
  if (escapeTime_ > 0) {
    escapeTime_ -= dt;
    // Far enough, or fast enough to turn back and win: the run-up is done.
    float gone = Flat(pos - escapeFrom_).magnitude();
    if (gone > runUpDistance * 2 || (gone > runUpDistance && !slow && c.speed() > 50)) escapeTime_ = 0;
    if (Flat(escapeAim_ - pos).magnitude() < 6) escapeAim_ = escapePoint(c, tpos);
    aim = escapeAim_;
  } else {
    float mps = std::max(5.0f, c.speed() / 3.6f);
    aim = tpos + Flat(chasedVelocity_) * std::min(chaseLead, distance / mps);
    // Round what stands between: the navigation mesh's way, re-planned each second.
    replanIn_ -= dt;
    if (replanIn_ <= 0) {
      replanIn_ = 1;
      chasePath_.clear();
      std::vector<Vector3> corners;
      if (distance > 5 && Navigation::hasNavMesh() && Navigation::CalculatePath(pos, aim, corners) && corners.size() > 2)
        chasePath_.assign(corners.begin() + 1, corners.end() - 1);
    }
    while (!chasePath_.empty() && Flat(chasePath_.front() - pos).magnitude() < 6) chasePath_.erase(chasePath_.begin());
    if (!chasePath_.empty()) aim = chasePath_.front();
  }
  float angle = Vector3::SignedAngle(Flat(t->forward()), Flat(aim - pos), Vector3::up());
  c.gasInput = 1;
  c.brakeInput = 0;
  c.handbrakeInput = 0;
  c.steerInput = Mathf::Clamp(angle / std::max(5.0f, c.SteerLimit()), -1.0f, 1.0f);
  c.nitroInput = useNitro && std::fabs(angle) < 15 ? 1.0f : 0.0f;
  // A sharp turn at speed takes a touch of brake first.
  if (std::fabs(angle) > 75 && c.speed() > 55) c.brakeInput = 0.4f;
  // Feelers ahead: a wall in the way turns the car to the freer side (and slows it when near).
  Vector3 fwd = Flat(t->forward()).normalized();
  float look = 6 + c.speed() / 3.6f * 1.2f;
  float front = clearance(c, fwd, look);
  float left = clearance(c, Quaternion::AngleAxis(-30, Vector3::up()) * fwd, look);
  float right = clearance(c, Quaternion::AngleAxis(30, Vector3::up()) * fwd, look);
  if (front < 2.5f && c.speed() < 10 && reverseTime_ <= 0) {
    // Nose against it: back away, swinging the nose towards the freer side.
    reverseTime_ = 1.5f;
    reverseSteer_ = right >= left ? -1.0f : 1.0f;
  } else if (front < look) {
    c.steerInput = right >= left ? 1.0f : -1.0f;
    c.nitroInput = 0;
    if (front < look * 0.5f && c.speed() > 35) c.brakeInput = 0.6f;
  } else {
    if (left < look * 0.6f) c.steerInput = Mathf::Clamp(c.steerInput + 0.6f, -1.0f, 1.0f);
    if (right < look * 0.6f) c.steerInput = Mathf::Clamp(c.steerInput - 0.6f, -1.0f, 1.0f);
  }
  if (c.direction < 0) c.brakeInput = 0;  // the gas takes it out of reverse
}

void Autopilot::drive(CarController& c, float dt) {
  Transform* t = c.transform();
  Vector3 pos = t->position();
  Vector3 fwd = Flat(t->forward());

  if (outside_) {
    outsideTime_ += dt;
    if (outsideTime_ > recoverAfter) putBack(c);
    c.gasInput = c.brakeInput = c.steerInput = c.nitroInput = 0;
    return;
  }
  // Left on its side or roof: wait a moment, then right it.
  if (Vector3::Dot(t->up(), Vector3::up()) < 0.3f && c.speed() < 10) {
    flippedTime_ += dt;
    if (flippedTime_ > 3) putBack(c);
  } else {
    flippedTime_ = 0;
  }

  // Up the loop or over its top: wheel straight, throttle down, till it is level again.
  if (Steep(c) && c.speed() > 20) {
    c.gasInput = 1;
    c.brakeInput = 0;
    c.steerInput = 0;
    c.handbrakeInput = 0;
    c.nitroInput = useNitro ? 1.0f : 0.0f;
    stuckTime_ = reverseTime_ = 0;
    return;
  }

  if (Transform* target = chaseTarget.get()) {
    // Stuck against something (a wall, a wreck, the car it pushes): back out as on the route.
    if (reverseTime_ > 0) {
      reverseTime_ -= dt;
      c.gasInput = 0;
      c.brakeInput = 1;
      c.steerInput = reverseSteer_;
      c.nitroInput = 0;
      return;
    }
    // Going nowhere for a second with the gas down (against a wall, pinned): back out,
    // longer when it happens again straight after.
    stuckTime_ += dt;
    sinceReverse_ += dt;
    if (stuckTime_ >= 1) {
      if (Flat(pos - stuckFrom_).magnitude() < 1.5f && c.gasInput > 0.5f) {
        reverseTime_ = sinceReverse_ < 4 ? 2.5f : 1.2f;
        // Backing out turns the nose towards the target.
        float angle = Vector3::SignedAngle(fwd, Flat(target->position() - pos), Vector3::up());
        reverseSteer_ = angle > 0 ? -1.0f : 1.0f;
        sinceReverse_ = 0;
      }
      stuckTime_ = 0;
      stuckFrom_ = pos;
    }
    chase(c, *target, dt);
    return;
  }
  chased_.reset();

  // Where to: the next waypoint, or a circle round the middle without a route.
  Vector3 aim;
  float wanted = 50;
  WaypointRoute* r = route();
  if (r && r->count() > 0) {
    int n = r->count();
    if (next_ < 0) {
      next_ = startWaypoint >= 0 ? startWaypoint % n : r->Nearest(pos);
      // The nearest one may lie behind: then start at the one after.
      if (Vector3::Dot(Flat(r->point(next_) - pos), fwd) < 0) next_ = (next_ + 1) % n;
    }
    for (int guard = 0; guard < n; ++guard) {
      Vector3 p = r->point(next_), prev = r->point(next_ - 1);
      Vector3 seg = Flat(p - prev);
      bool reached = Flat(p - pos).magnitude() < waypointRadius;
      bool passed = seg.sqrMagnitude() > 1 && Vector3::Dot(Flat(pos - p), seg) > 0;
      if (!reached && !passed) break;
      if (!r->loop && next_ == n - 1) break;
      next_ = (next_ + 1) % n;
      ++waypointsPassed;
    }
    aim = r->point(next_);
    wanted = r->SpeedAt(next_);
    // Far from the route (a start elsewhere, a detour): find the way there first.
    if (path_.empty() && !pathTried_ && Flat(aim - pos).magnitude() > joinDistance) {
      pathTried_ = true;
      std::vector<Vector3> corners;
      if (Navigation::hasNavMesh() && Navigation::CalculatePath(pos, aim, corners) && corners.size() > 1)
        path_.assign(corners.begin() + 1, corners.end());
    }
    while (!path_.empty() && Flat(path_.front() - pos).magnitude() < waypointRadius * 0.6f)
      path_.erase(path_.begin());
    if (!path_.empty()) {
      if (Flat(aim - pos).magnitude() < joinDistance * 0.5f) path_.clear();
      else aim = path_.front();
    }
  } else {
    Vector3 radial = Flat(pos);
    if (radial.sqrMagnitude() < 1) radial = Vector3::forward();
    aim = radial.normalized() * 40 + Vector3::Cross(Vector3::up(), radial.normalized()) * 25;
  }

  Vector3 to = Flat(aim - pos);
  float angle = to.sqrMagnitude() > 1e-4f ? Vector3::SignedAngle(fwd, to, Vector3::up()) : 0.0f;
  float steer = Mathf::Clamp(angle / std::max(5.0f, c.SteerLimit()), -1.0f, 1.0f);
  // A flat-out leg (the run into a loop) holds the wheel straight once the car starts to climb.
  if (wanted >= 120 && t->forward().y > 0.1f) steer = 0;
  float turn = std::fabs(angle);
  if (turn > 20) wanted *= std::max(0.4f, 1.0f - (turn - 20) / 100.0f);
  float err = wanted - c.speed();
  float gas = Mathf::Clamp01(err / 10);
  float brake = err < -8 ? Mathf::Clamp01((-err - 8) / 20) : 0.0f;

  // Backing out when it does not get anywhere.
  if (reverseTime_ > 0) {
    reverseTime_ -= dt;
    c.gasInput = 0;
    c.brakeInput = 1;
    c.steerInput = -steer;
    c.nitroInput = 0;
    c.handbrakeInput = 0;
    return;
  }
  if (c.speed() < 3 && gas > 0.5f) {
    stuckTime_ += dt;
    if (stuckTime_ > 2.5f) {
      stuckTime_ = 0;
      reverseTime_ = 1.5f;
      path_.clear();
      pathTried_ = false;  // plan again once backed out
    }
  } else {
    stuckTime_ = 0;
  }
  if (c.direction < 0 && gas > 0) brake = 0;  // gas takes it out of reverse
  c.gasInput = gas;
  c.brakeInput = brake;
  c.steerInput = steer;
  c.handbrakeInput = 0;
  // A flat-out leg (the run at a loop) keeps its nitro for the climb, where it counts.
  const bool flatOut = wanted >= 120;
  c.nitroInput = useNitro && !flatOut && turn < 5 && err > 25 ? 1.0f : 0.0f;
}

Autopilot* InstallAutopilot(Engine& engine) {
  (void)engine;
  SceneObject* o = SceneObject::Create("DrivingAutopilot");
  SurviveSceneLoads(o);
  return o->AddComponent<Autopilot>();
}

}  // namespace wv
