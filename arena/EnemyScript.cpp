/*
 * Start scales the walker's strike and its resistance by the level number. Damage comes in through
 * doDamage, from the trigger volume or an outside caller, and sets off delayed calls that pin the
 * body and later remove it. Strikes go out from Attack, which only starts a delay;
 * showHitParticles then aims a ray and hurts the player if it lands.
 */
#include "arena/EnemyScript.h"

#include "arena/EnemyScreenSpaceUIScript.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "combat/PlayerDamage.h"
#include "core/Animator.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "math/Random.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/RigidbodyConstraints.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"
#include "render/MeshRenderer.h"

namespace wv {

namespace {
bool IsPlayer(const Collider* c) { return c && (c->CompareTag("Player") || c->CompareTag("PlayerCollider")); }
float PlayerRam() { return PlayerDamage::instance ? PlayerDamage::instance->damage : 0.0f; }
}  // namespace

void EnemyScript::Start() {
  float level = static_cast<float>(MConstants::CurrentLevelNumber);
  float levels = static_cast<float>(MConstants::MaxLevelNumbers);
  HitMultiplier = damage * level / levels;
  // Resistance reaches a third of the ram damage at the last level. At level 5 of 10 with a ram of
  // 30 it is 5, so a hit takes 25, or 30 at speed.
  DamageMultiplier = PlayerRam() * level / (levels * 3);
  if (!BodyMaterials.empty()) {
    Index = Random::Range(0, static_cast<int>(BodyMaterials.size()));
    if (MeshRenderer* body = bodMeshRenderer.get()) {
      body->materialAsset = BodyMaterials[static_cast<size_t>(Index)];
      // Index moves on to the material after the one used, wrapping at the end.
      Index = (Index + 1) % static_cast<int>(BodyMaterials.size());
    }
  }
}

void EnemyScript::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  Rigidbody* body = other->attachedRigidbody();
  float v = body ? body->velocity().magnitude() : 0.0f;
  // Above 2 the blow gains 5; at 1 or less it does nothing.
  if (v > 2) doDamage(PlayerRam() - DamageMultiplier + 5);
  else if (v > 1) doDamage(PlayerRam() - DamageMultiplier);
}

void EnemyScript::showPanel(bool on) {
  if (EnemyScreenSpaceUIScript* ui = enemyUIScript.get())
    if (SceneObject* panel = ui->healthPanel.get()) panel->SetActive(on);
}

void EnemyScript::doDamage(float Damage) {
  // The hit effect is left where the blow fell.
  if (SceneObject* b = blood.get()) {
    // Under the walker, a zero local position is the walker's own place; detaching afterwards
    // keeps the effect from following it.
    b->transform()->SetParent(transform(), false);
    b->transform()->SetLocalPosition(Vector3::zero());
    b->SetActive(true);
    b->transform()->SetParent(nullptr, true);
  }
  HP -= Damage;
  Rigidbody* body = GetComponent<Rigidbody>();
  LevelsManager* levels = LevelsManager::instance;
  if (HP <= 0) {
    // Later blows on a fallen walker stop here, so the kill counts once.
    if (isDead) return;
    isDead = true;
    if (body) body->constraints = RigidbodyConstraints::None;
    Invoke("destroyVehicle", 3);
    if (HudMenuManager* hud = HudMenuManager::instance) hud->EnemyKilled();
    showPanel(false);
    Invoke("deactiveHealthPanel", 2);
    if (levels) levels->PlayZombieHitSound();
    return;
  }
  if (Animator* a = animator.get()) a->ResetTrigger("Attack");
  if (body) {
    body->constraints = RigidbodyConstraints::None;
    // This lifts the full freeze left by deactiveHealthPanel, letting the blow push the walker
    // without tipping it over.
    body->constraints = RigidbodyConstraints::FreezeRotation;
  }
  showPanel(true);
  Invoke("deactiveHealthPanel", 2);
  if (levels) levels->PlayZombieHitSound();
}

void EnemyScript::Attack() { Invoke("showHitParticles", delayToAttackParticles); }

void EnemyScript::showHitParticles() {
  if (isDead) return;  // a strike on its way when it fell is dropped
  SceneObject* point = RayPoint.get();
  if (!point) return;
  LevelsManager* levels = LevelsManager::instance;
  if (levels && levels->player) point->transform()->LookAt(levels->player->position());
  RaycastHit hit;
  if (!Physics::Raycast(point->transform()->position(), point->transform()->forward(), hit, Mathf::Infinity,
                        LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
    return;
  // The ray reports the nearest solid collider, so an obstacle in between blocks the strike.
  if (!IsPlayer(hit.collider)) return;
  if (ObjectPool* pool = ObjectPool::instance)
    if (SceneObject* fx = pool->GetObjectForType("HitEffect", true)) fx->transform()->SetPosition(hit.point);
  if (HudMenuManager* hud = HudMenuManager::instance) hud->doDamage(HitMultiplier + damage);
  if (levels) levels->PlayPlayerHitSound();
}

void EnemyScript::deactiveHealthPanel() {
  // Two seconds after a blow the body is pinned again.
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::FreezeAll;
  if (SceneObject* b = blood.get()) b->SetActive(false);
}

void EnemyScript::destroyVehicle() { gameObject()->SetActive(false); }

}  // namespace wv
