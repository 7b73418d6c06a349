// The walking enemy: it walks up to the player's car and strikes at it by its
// attack animation, takes ramming damage less its resistance, and falls.
#include <algorithm>
#include <cmath>

#include "EnemyCarFixture.h"
#include "arena/EnemyScreenSpaceUIScript.h"
#include "arena/EnemyScript.h"
#include "arena/EnemyWalker.h"
#include "arena/HudMenuManager.h"
#include "core/Animator.h"
#include "core/Template.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "physics/RigidbodyConstraints.h"
#include "profile/MConstants.h"
#include "render/MeshRenderer.h"

namespace wv::test {
namespace {

class WalkerTest : public EnemyCarTest {
 protected:
  // A walking enemy; one that does not walk stands where it is put, arms down.
  EnemyScript* SpawnWalker(Vector3 at, bool walks = true) {
    std::string err;
    auto tmpl = Assets::Load<Template>("WalkingEnemy", &err);
    EXPECT_TRUE(tmpl) << err;
    if (!tmpl) return nullptr;
    SceneObject* w = SceneObject::Instantiate(*tmpl, at, Quaternion::identity());
    if (w && !walks) w->GetComponent<EnemyWalker>()->SetEnabled(false);
    Steps(2);
    return w ? w->GetComponent<EnemyScript>() : nullptr;
  }
  // The player's stand-in flying at the walker from 5 m to its west at `speed`.
  void RunInto(EnemyScript* w, float speed) {
    Rigidbody* body = PlayerBody();
    PlacePlayer(w->transform()->position() + Vector3(-5, 0.66f, 0), 90);
    body->useGravity = false;
    body->isKinematic = false;
    Steps(1);
    body->SetVelocity(Vector3(speed, 0, 0));
  }
  float Health() { return HudMenuManager::instance->currentHealth; }
};

TEST_F(WalkerTest, ARamTakesThePlayersValueLessAResistanceThatGrowsWithTheLevel) {
  struct Case {
    int level;
    float speed;
    float taken;  // ramming value 30, resistance 30 x level / 48
  } cases[] = {{8, 6, 30 - 5 + 5}, {8, 1.6f, 30 - 5}, {8, 0.8f, 0}, {16, 6, 30 - 10 + 5}, {16, 1.6f, 30 - 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("level ", c.level, ", ", c.speed, " m/s"));
    MConstants::CurrentLevelNumber = c.level;
    LoadYard();
    EnemyScript* w = SpawnWalker(Vector3(0, 0.1f, 20), false);
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(w->DamageMultiplier, 30.0f * c.level / 48);
    EXPECT_FLOAT_EQ(w->HitMultiplier, 6.0f * c.level / 16);
    RunInto(w, c.speed);
    Steps(int(5 / c.speed / 0.02f) + 20);
    EXPECT_NEAR(100 - w->HP, c.taken, 1e-3f);
    EXPECT_EQ(w->enemyUIScript->healthPanel->activeSelf(), c.taken > 0);
  }
}

TEST_F(WalkerTest, ItWalksUpToThePlayerAndItsSwingsHurt) {
  MConstants::CurrentLevelNumber = 8;
  LoadYard();
  PlacePlayer(Vector3(0, 0.62f, 0));
  EnemyScript* w = SpawnWalker(Vector3(0, 0.1f, 14));
  ASSERT_TRUE(w);
  // It took one of its skins.
  auto* torso = w->bodMeshRenderer.get();
  ASSERT_TRUE(torso);
  EXPECT_TRUE(std::any_of(w->BodyMaterials.begin(), w->BodyMaterials.end(),
                          [&](const AssetRef<Material>& m) { return m.name() == torso->materialAsset.name(); }));
  auto* animator = w->GetComponent<Animator>();
  ASSERT_TRUE(RunUntil([&] { return animator->currentState() == "Attack"; }, 15)) << "it reaches the car";
  float struck = Now();
  EXPECT_LT(std::hypot(w->transform()->position().x, w->transform()->position().z - 0), 3.3f + 2.1f);
  // Each swing's strike lands half a second after its downstroke: damage + damage x 8 / 16.
  ASSERT_TRUE(RunUntil([&] { return Health() < 100; }, 3));
  EXPECT_NEAR(Now() - struck, 0.3f + 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(Health(), 100 - 9);
  ASSERT_TRUE(RunUntil([&] { return Health() < 91; }, 3));
  EXPECT_FLOAT_EQ(Health(), 100 - 18);
}

TEST_F(WalkerTest, AHurtWalkerStiffensAndAFallenOneStrikesNoMoreAndGoes) {
  LoadYard();
  PlacePlayer(Vector3(0, 0.62f, 0));
  EnemyScript* w = SpawnWalker(Vector3(0, 0.1f, 2.5f), false);
  ASSERT_TRUE(w);
  HudMenuManager::TotalEnemiesToKill = 5;  // its fall does not end the level
  Rigidbody* body = w->GetComponent<Rigidbody>();
  Ref<SceneObject> blood = w->blood.get();
  w->doDamage(40);
  EXPECT_FLOAT_EQ(w->HP, 60);
  EXPECT_TRUE(blood->activeSelf());
  EXPECT_EQ(blood->transform()->parent(), nullptr) << "left where the blow fell";
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation);
  RunUntil([&] { return body->constraints == RigidbodyConstraints::FreezeAll; }, 3);
  EXPECT_FALSE(blood->activeSelf());
  // Its strike reaches the car beside it...
  w->showHitParticles();
  float health = Health();
  EXPECT_FLOAT_EQ(health, 100 - (6 + 6.0f / 16));
  // ...but one on its way when it falls does no harm; it counts once and goes 3 s later.
  w->Attack();
  w->doDamage(60);
  w->showHitParticles();
  EXPECT_FLOAT_EQ(Health(), health);
  EXPECT_TRUE(w->isDead);
  EXPECT_EQ(HudMenuManager::instance->TotalEnemiesKilled, 1);
  EXPECT_FALSE(w->enemyUIScript->healthPanel->activeSelf());
  EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
  w->doDamage(10);
  EXPECT_EQ(HudMenuManager::instance->TotalEnemiesKilled, 1);
  float fell = Now();
  Ref<SceneObject> obj = w->gameObject();
  RunUntil([&] { return !obj->activeSelf(); }, 5);
  EXPECT_NEAR(Now() - fell, 3, 0.05f);
  EXPECT_FLOAT_EQ(Health(), health);
}

}  // namespace
}  // namespace wv::test
