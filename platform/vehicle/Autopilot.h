#pragma once
// A driver in code: it takes a car (the given one, else the registry's active
// player vehicle), sets its inputs each physics step to follow a waypoint
// route round the arena (or, while `chaseTarget` is set, to ram that object
// flat out), backs out when stuck, rights a car left on its roof, and puts
// back a car that stays out of bounds. It counts what a run shows —
// air time, falls out of bounds — and logs a report line every
// reportInterval seconds of game time (to stdout in the game, as the menu
// autopilot's lines):
//   autopilot: t=12.0 speed=63.2 km/h airborne=1.35 s out_of_bounds=0
// Where the car is steep (up a loop, over its top) the heading on the flat
// means nothing: it then holds the wheel straight with the throttle down.
#include <cstdio>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Vector3.h"

namespace wv {

class CarController;
class Engine;
class WaypointRoute;

class Autopilot : public Component {
 public:
  Ref<CarController> car;                    // null: the player's active vehicle
  std::string routeName = "AutopilotRoute";  // object with the WaypointRoute; else the first route found
  int startWaypoint = -1;                    // -1: the nearest one
  float waypointRadius = 9;                  // metres: a waypoint counts as reached inside this
  float joinDistance = 40;                   // farther than this from the route, it plans a way there
  float reportInterval = 1;                  // game seconds between report lines; 0: none
  std::string outOfBoundsTag = "SurfaceCollider";
  float recoverAfter = 2;                    // seconds out of bounds before it puts the car back itself
  bool useNitro = true;
  // Laps of the route to drive before it logs a summary and quits the game
  // (a run started straight in the arena); 0: it drives on.
  int lapsToDrive = 0;
  // With laps to drive, or with requireCar set (a run started in a scene to
  // play), the run fails (status 1) when no car appears within this many game seconds.
  float noCarTimeout = 3;
  bool requireCar = false;
  // While set, the car drives at this object as fast as it can (to ram it),
  // aiming where it will be, round obstacles by the navigation mesh; it never
  // slows for the target, breaking away for a new run when it is too near and too slow.
  Ref<Transform> chaseTarget;
  float chaseLead = 0.5f;     // at most this many seconds of the target's motion to aim ahead
  float runUpDistance = 16;   // nearer than this and too slow to win the crash, it breaks away for a run-up
  // The crash goes to the faster car: its km/h must beat the target's speed
  // (body speed x 3) by this much, or it keeps clear.
  float safeMargin = 12;
  std::FILE* out = stdout;  // where the report lines go; null: nowhere

  // What the run has shown so far.
  float airborneTime = 0;     // seconds with no wheel on the ground, in all
  float longestAirborne = 0;  // the longest single spell
  int outOfBounds = 0;        // times the car entered an out-of-bounds volume
  int recoveries = 0;         // times it put the car back on its wheels or into the arena
  int waypointsPassed = 0;

  CarController* driven() const;
  WaypointRoute* route();
  // Drives `r` from now on (its nearest waypoint ahead first); null: by routeName again.
  void SetRoute(WaypointRoute* r);
  // The car points steeply up or down, or leans far over: no steering by heading.
  static bool Steep(const CarController& c);
  std::string ReportLine() const;
  std::string SummaryLine() const;

  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void attach(CarController* c);
  void detach();
  void drive(CarController& c, float dt);
  void chase(CarController& c, Transform& target, float dt);
  Vector3 escapePoint(CarController& c, Vector3 from) const;
  float clearance(CarController& c, Vector3 direction, float length) const;
  void putBack(CarController& c);
  void say(const std::string& line) const;

  Ref<CarController> attached_;
  Ref<WaypointRoute> route_;
  bool fixedRoute_ = false;  // set by SetRoute: kept even while its object is off
  int enterListener_ = 0, exitListener_ = 0;
  int next_ = -1;
  std::vector<Vector3> path_;  // the way to the route, while it is far
  bool pathTried_ = false;
  float stuckTime_ = 0, reverseTime_ = 0, flippedTime_ = 0, outsideTime_ = 0, sinceReport_ = 0, spell_ = 0;
  bool outside_ = false;
  bool lapsDone_ = false;
  float carlessTime_ = 0;
  // Chasing.
  Ref<Transform> chased_;
  Vector3 chasedLast_, chasedVelocity_;
  std::vector<Vector3> chasePath_;
  float replanIn_ = 0, escapeTime_ = 0, reverseSteer_ = 0, sinceReverse_ = 100;
  Vector3 escapeFrom_, escapeAim_, stuckFrom_;
};

// Adds an autopilot that survives scene loads and drives the player's car.
Autopilot* InstallAutopilot(Engine& engine);

}  // namespace wv
