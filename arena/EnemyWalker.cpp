/*
 * Each update takes one course: switch the agent off when dead, walk when out of reach, or stand,
 * face the player and attack.
 */
#include "arena/EnemyWalker.h"

#include "arena/EnemyScript.h"
#include "arena/LevelsManager.h"
#include "core/Animator.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "math/Quaternion.h"
#include "nav/NavMeshAgent.h"

namespace wv {

void EnemyWalker::Start() {
  // References already set are kept.
  if (!enemy) enemy = GetComponent<EnemyScript>();
  if (!animator) animator = GetComponentInChildren<Animator>();
  if (!agent) agent = GetComponent<NavMeshAgent>();
}

void EnemyWalker::Update() {
  EnemyScript* e = enemy.get();
  NavMeshAgent* a = agent.get();
  if (e && e->isDead) {
    if (a && a->enabled()) a->SetEnabled(false);
    return;
  }
  LevelsManager* levels = LevelsManager::instance;
  Transform* player = levels ? levels->player.get() : nullptr;
  if (!player) return;
  Vector3 to = player->position() - transform()->position();
  // Height is ignored, so a car 3 across and 4 up is at distance 3, within the default reach.
  to.y = 0;
  float distance = to.magnitude();
  if (distance > attackDistance) {
    if (a && a->isActiveAndEnabled()) a->SetDestination(player->position());
    return;
  }
  if (a && a->isActiveAndEnabled()) a->ResetPath();
  // Almost on top of the player there is no usable direction to divide out.
  if (distance > 0.01f) transform()->SetRotation(Quaternion::LookRotation(to / distance));
  if (Time::time() >= nextAttack_) {
    if (Animator* anim = animator.get()) anim->SetTrigger("Attack");
    // Leaving reach does not reset this wait.
    nextAttack_ = Time::time() + attackInterval;
  }
}

}  // namespace wv
