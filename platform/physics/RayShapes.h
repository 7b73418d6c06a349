#pragma once
// Exact ray tests against the solid primitives, in the shape's own frame (the
// shape centred on the origin). Bullet's iterative convex casts lose
// precision against very large boxes (a ground slab), so rays use these.
// A ray that starts inside the shape does not hit it.
#include "math/Vector3.h"

namespace wv::detail {

struct RayShapeHit {
  float distance = 0;  // along the unit direction
  Vector3 normal;      // outward, in the shape's frame
};

bool RayBox(Vector3 origin, Vector3 dir, float length, Vector3 halfExtents, RayShapeHit& hit);
bool RaySphere(Vector3 origin, Vector3 dir, float length, float radius, RayShapeHit& hit);
// A capsule along `axis` (0 x, 1 y, 2 z): its segment runs +-halfHeight on that axis.
bool RayCapsule(Vector3 origin, Vector3 dir, float length, float radius, float halfHeight, int axis, RayShapeHit& hit);

}  // namespace wv::detail
