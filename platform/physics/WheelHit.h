#pragma once
#include "math/Vector3.h"

namespace wv {

class Collider;

// Where a wheel touches the ground, and how its tyre slips there.
struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;   // rolling direction on the ground
  Vector3 sidewaysDir;  // to the wheel's right on the ground
  Collider* collider = nullptr;
  // (rim speed - ground speed) / max(|ground speed|, 1 m/s): > 0 spinning, < 0 locking.
  float forwardSlip = 0;
  // sideways speed / max(|forward speed|, 1 m/s): > 0 sliding to the right.
  float sidewaysSlip = 0;
  float force = 0;  // suspension force in newtons (the tyre's load)
};

}  // namespace wv
