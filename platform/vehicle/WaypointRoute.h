#pragma once
// A driving route: the children of its object, in sibling order, are the
// waypoints. Drivers in code (the autopilot, AI cars) follow it; a route
// without `loop` ends at its last waypoint. `speeds` gives a target speed in
// km/h per waypoint where it has an entry above 0, else `speed` holds.
#include <vector>

#include "core/Component.h"
#include "math/Vector3.h"

namespace wv {

class WaypointRoute : public Component {
 public:
  bool loop = true;
  float speed = 70;           // km/h
  std::vector<float> speeds;  // km/h per waypoint; 0 or missing: `speed`

  int count() const;
  Vector3 point(int index) const;  // index wraps round
  float SpeedAt(int index) const;
  // The waypoint nearest to `position`.
  int Nearest(Vector3 position) const;
  // Total length of the route in metres.
  float Length() const;
};

}  // namespace wv
