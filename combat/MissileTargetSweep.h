#pragma once
// The target sweep every missile launcher and every missile uses: a ball cast
// from a point along a direction as far as the world reaches (radius 12 in
// online matches, else 5). The hits are examined in the order the physics
// world returns them (not nearest first) and the first that qualifies is the
// target: the object of its collider. Computer-driven cars ("AICarCollider")
// qualify beyond 5 m; in online matches so does any car (a car controller on
// the collider's object or a parent): beyond 4 m for a launcher, which skips
// its own car, and beyond 5 m for a missile, which does not.
#include "math/Vector3.h"

namespace wv {

class SceneObject;

struct MissileTargetSweep {
  // 12 in online matches, else 5.
  static float Radius();
  // The sweep of a launcher on a car (`ownCar`, never its own target).
  static SceneObject* ForLauncher(Vector3 origin, Vector3 direction, const SceneObject* ownCar);
  // The sweep of the online room-match launcher: a car qualifies when the
  // root of the hit object carries a car controller that is not `ownCar`.
  static SceneObject* ForRoomLauncher(Vector3 origin, Vector3 direction, const SceneObject* ownCar);
  // The sweep of a missile in flight.
  static SceneObject* ForMissile(Vector3 origin, Vector3 direction);
};

}  // namespace wv
