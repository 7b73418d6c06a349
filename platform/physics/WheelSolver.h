#pragma once
// Wheel forces of one body per physics step (internal). Each wheel probes the
// ground with a ray; its suspension pushes the body off the ground (along the
// ground's normal, as the ground pushes); then a few rounds of
// small impulses (one round over all wheels at a time) make each tyre roll
// with the ground and not slide sideways, each within the grip its friction
// curve gives at the current slip, and the brake hold the wheel within its
// torque. The impulses are handed to Bullet as forces at the contacts, so the
// body ends the step where the tyres hold it (no creeping on a slope).
#include <vector>

#include "physics/PhysicsWorld.h"

namespace wv::detail {

class WheelSolver {
 public:
  explicit WheelSolver(PhysicsWorld& world) : world_(world) {}
  void Solve(BodyRecord& body, float dt);

 private:
  struct Contact {
    WheelCollider* wheel;
    btVector3 point, rel;  // contact point, and from the centre of mass
    btVector3 up, normal, forward, side;  // suspension axis; ground normal and directions on it
    btVector3 groundVelocity;
    btRigidBody* ground = nullptr;  // a simulated body under the wheel
    float radius, inertia;
    float load;
    float capLong, capSide, capBrake;  // impulse limits of this step
    float accLong = 0, accSide = 0, accBrake = 0;
  };
  PhysicsWorld& world_;
  std::vector<Contact> contacts_;
  // This body's wheel probes and what they found.
  std::vector<RayQuery> probeRays_;
  std::vector<RaycastHit> probeHits_;
  std::vector<char> probeFound_;
};

}  // namespace wv::detail
