#pragma once
// The walking enemy: it strikes at the player's car when its attack
// animation's event says so, takes the player's ramming damage (less its own
// resistance, which grows with the level number) when the car runs into its
// trigger volume, and falls at no health, counted as a kill and switched off
// 3 s later. Its health panel shows while it is hurt.
//
// A fallen walker strikes no more: a strike that was on its way when it fell
// does nothing.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Material.h"

namespace wv {

class Animator;
class EnemyScreenSpaceUIScript;
class MeshRenderer;

class EnemyScript : public Component {
 public:
  Ref<EnemyScreenSpaceUIScript> enemyUIScript;  // only its healthPanel is used
  int maxHP = 100;  // not read
  float HP = 100;
  Ref<Animator> animator;  // has a trigger "Attack"
  bool isDead = false;
  float damage = 0;  // base strike damage
  Ref<SceneObject> blood;
  float SpeedMoveSpeed = 2;    // not read
  float InAttackDistance = 4;  // not read
  Ref<SceneObject> RayPoint;
  bool isRunningMode = false;  // not read
  float delayToAttackParticles = 0.5f;
  float DamageMultiplier = 1;
  float HitMultiplier = 1;
  std::vector<AssetRef<Material>> BodyMaterials;
  Ref<MeshRenderer> bodMeshRenderer;
  int Index = 0;

  void doDamage(float Damage);
  void Attack();
  void showHitParticles();
  void deactiveHealthPanel();
  void destroyVehicle();

  void Start() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  void showPanel(bool on);
};

}  // namespace wv
