#pragma once
// Walks a walking enemy to the player's car on the navigation mesh and, once
// it is within reach, sets its animator's "Attack" trigger every
// `attackInterval` seconds (the attack animation's event then strikes, see
// EnemyScript). It stops when the enemy falls.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Animator;
class EnemyScript;
class NavMeshAgent;

class EnemyWalker : public Component {
 public:
  Ref<EnemyScript> enemy;
  Ref<Animator> animator;
  Ref<NavMeshAgent> agent;
  float attackDistance = 3;
  float attackInterval = 1.6f;

  void Start() override;
  void Update() override;

 private:
  float nextAttack_ = 0;
};

}  // namespace wv
