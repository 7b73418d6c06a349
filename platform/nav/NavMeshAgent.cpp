/*
 * Forwards path requests to the current NavWorld and answers queries from state_, which this code
 * only reads. Enabling registers the agent and disabling unregisters it. Without a world, requests
 * fail or do nothing; without state, queries give false or zero.
 */
#include "nav/NavMeshAgent.h"

#include "nav/NavWorld.h"

namespace wv {

// Defined here rather than in the header, where AgentState is only declared and the unique_ptr
// could not delete it.
NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
  // Covers an agent destroyed while it still has state; the world may already be gone by then.
  if (state_)
    if (auto* w = detail::NavWorld::Current()) w->Unregister(this);
}

void NavMeshAgent::OnEnable() {
  if (auto* w = detail::NavWorld::Current()) w->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (auto* w = detail::NavWorld::Current()) w->Unregister(this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  auto* w = detail::NavWorld::Current();
  return w && w->SetDestination(this, target);
}

void NavMeshAgent::ResetPath() {
  if (auto* w = detail::NavWorld::Current()) w->ResetPath(this);
}

bool NavMeshAgent::Warp(Vector3 position) {
  auto* w = detail::NavWorld::Current();
  return w && w->Warp(this, position);
}

Vector3 NavMeshAgent::desiredVelocity() const { return state_ ? state_->desired : Vector3(); }
Vector3 NavMeshAgent::velocity() const { return state_ ? state_->velocity : Vector3(); }
bool NavMeshAgent::hasPath() const { return state_ && state_->hasPath; }
bool NavMeshAgent::isOnNavMesh() const { return state_ && state_->placed; }
Vector3 NavMeshAgent::destination() const { return state_ ? state_->requested : Vector3(); }
// Zero also means that there is no path, so check hasPath before taking it as arrival.
float NavMeshAgent::remainingDistance() const { return state_ && state_->hasPath ? state_->remaining : 0.0f; }

std::vector<Vector3> NavMeshAgent::pathCorners() const {
  auto* w = detail::NavWorld::Current();
  return w ? w->Corners(this) : std::vector<Vector3>();
}

}  // namespace wv
