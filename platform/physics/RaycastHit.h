#pragma once
#include "math/Vector3.h"

namespace wv {

class Collider;
class Rigidbody;
class Transform;

// One hit of a ray or sphere cast.
struct RaycastHit {
  Vector3 point;        // where the ray met the surface (zero for a sweep that starts inside)
  Vector3 normal;       // surface normal there
  float distance = 0;   // from the origin along the direction
  Collider* collider = nullptr;

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

}  // namespace wv
