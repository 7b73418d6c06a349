#pragma once
// A path follower on the scene's navigation mesh. Given a destination it
// plans a path and, every frame, works out the velocity that follows it (the
// desired velocity) from wherever its object is then, so an agent whose
// object is put back somewhere each frame still steers from there. With
// updatePosition it also moves its object along the path.
#include <memory>
#include <vector>

#include "core/Component.h"
#include "math/Vector3.h"

namespace wv {

namespace detail {
struct AgentState;
class NavWorld;
}  // namespace detail

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;          // metres per second
  float acceleration = 8.0f;   // metres per second squared
  float stoppingDistance = 0;  // it stops this short of the destination
  bool autoBraking = true;     // slow down on the way into the destination
  // 0 most important .. 99 least: an agent makes way for agents of equal or
  // higher importance (a lower or equal number).
  int avoidancePriority = 50;
  bool updatePosition = true;

  // False when the agent is off or off the mesh, or the destination is nowhere near it.
  bool SetDestination(Vector3 target);
  void ResetPath();
  // Jumps to a point on the mesh; false when there is none near it.
  bool Warp(Vector3 position);

  Vector3 desiredVelocity() const;
  Vector3 velocity() const;
  bool hasPath() const;
  bool isOnNavMesh() const;
  Vector3 destination() const;
  float remainingDistance() const;
  // The next few turns of the path from where the agent is.
  std::vector<Vector3> pathCorners() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::NavWorld;
  std::unique_ptr<detail::AgentState> state_;
};

}  // namespace wv
