// An enemy car in a fight: who loses a ram, the ram lock, missile damage by
// level number, the wreck, the fall into out-of-bounds ground, and its bar.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EnemyCarFixture.h"
#include "arena/AITrigger.h"
#include "arena/EnemyScreenSpaceUIScript.h"
#include "arena/HudMenuManager.h"
#include "audio/SoundSource.h"
#include "combat/ExplosionController.h"
#include "combat/PlayerDamage.h"
#include "core/Template.h"
#include "destructible/Destructible.h"
#include "core/Log.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "nav/NavMeshAgent.h"
#include "physics/BoxCollider.h"
#include "physics/WheelCollider.h"
#include "profile/MConstants.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "ui/Slider.h"
#include "vehicle/CarEffects.h"

namespace wv::test {
namespace {

class EnemyFight : public EnemyCarTest {
 protected:
  // Keeps the car braked where it stands; with `speed` >= 0 its speed value is
  // held there (the ram rule reads it), and its `preferAI` as given.
  void HoldStill(SAICSmartAICar* car, float speed = -1, bool preferAI = false) {
    Ref<SAICSmartAICar> ref(car);
    EveryStep([ref, speed, preferAI] {
      SAICSmartAICar* c = ref.get();
      if (!c || c->isDead) return;
      c->motorInput = 0;
      c->brakeInput = 1;
      c->steerInput = 0;
      if (speed >= 0) c->speed = speed;
      c->preferAI = preferAI;
    });
    // Its own volume would set preferAI as the player comes close.
    car->transform()->Find("Trigger")->gameObject()->SetActive(false);
  }
  // Throws the player's stand-in into the car's right side at `speed` m/s.
  void Ram(SAICSmartAICar* car, float speed = 6) {
    Transform* t = car->transform();
    Vector3 side = t->right();
    side.y = 0;
    side = side.normalized();
    Vector3 at = t->position() + side * 4.0f;
    at.y = 0.66f;  // clear of the ground: it flies in without slowing
    Rigidbody* body = PlayerBody();
    body->useGravity = false;
    PlacePlayer(at, t->eulerAngles().y);
    if (body->isKinematic) {
      body->isKinematic = false;
      Steps(1);  // it becomes a moving body with the next step
    }
    body->SetVelocity(-side * speed);
    body->SetAngularVelocity(Vector3::zero());
  }
  // A small body tagged "Missile" shot at the car from 8 m in front.
  SceneObject* Missile(SAICSmartAICar* car) {
    Transform* t = car->transform();
    Vector3 fwd = t->forward();
    fwd.y = 0;
    fwd = fwd.normalized();
    SceneObject* m = SceneObject::Create("Missile");
    m->SetTag("Missile");
    m->transform()->SetPosition(t->position() + fwd * 8.0f + Vector3(0, 0.3f, 0));
    auto* body = m->AddComponent<Rigidbody>();
    body->mass = 5;
    body->useGravity = false;
    m->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.3f, 0.6f);
    body->SetVelocity(-fwd * 30.0f);
    return m;
  }
  float Health() { return HudMenuManager::instance->currentHealth; }
  int Kills() { return HudMenuManager::instance->TotalEnemiesKilled; }
};

TEST_F(EnemyFight, TheFasterCarWinsARamAndANearbyPlayerLosesCloseOnes) {
  struct Case {
    const char* what;
    bool preferAI;
    float enemy, player;
    bool playerLoses;
  } cases[] = {
      {"equal speeds", false, 40, 40, false},
      {"the enemy 0.01 faster", false, 40.01f, 40, true},
      {"the player faster", false, 30, 60, false},
      {"near, exactly 8 slower", true, 40, 48, false},
      {"near, 7.99 slower", true, 40.01f, 48, true},
      {"near, far slower", true, 20, 48, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadYard();
    SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
    ASSERT_TRUE(car);
    HoldStill(car, c.enemy, c.preferAI);
    HudMenuManager::PlayerSpeed = c.player;
    Steps(2);
    Ram(car);
    Steps(30);
    EXPECT_FALSE(car->isDamageEnabled) << "the ram counted";
    if (c.playerLoses) {
      EXPECT_FLOAT_EQ(Health(), 100 - car->damageToPlayer);
      EXPECT_FLOAT_EQ(car->HP, 100);
    } else {
      EXPECT_FLOAT_EQ(Health(), 100);
      EXPECT_FLOAT_EQ(car->HP, 70) << "the player's ramming value is 30";
    }
  }
}

TEST_F(EnemyFight, ARamCountsAtMostOnceASecond) {
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(2, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  HoldStill(car, 10);
  HudMenuManager::PlayerSpeed = 60;
  Steps(2);
  Ram(car, 8);
  RunUntil([&] { return !car->isDamageEnabled; }, 5);
  float counted = Now();
  EXPECT_FLOAT_EQ(car->HP, 70);
  // Bounced off and thrown in again half a second later: nothing for either side.
  RunUntil([&] { return Now() >= counted + 0.35f; }, 5);
  Ram(car, 8);
  RunUntil([&] { return Now() >= counted + 0.9f; }, 5);
  EXPECT_FLOAT_EQ(car->HP, 70);
  EXPECT_FLOAT_EQ(Health(), 100);
  EXPECT_FALSE(car->isDamageEnabled);
  // After the second, the next ram counts again.
  RunUntil([&] { return car->isDamageEnabled; }, 5);
  EXPECT_NEAR(Now() - counted, 1.0f, 0.03f);
  Ram(car, 8);
  Steps(30);
  EXPECT_FLOAT_EQ(car->HP, 40);
  EXPECT_FLOAT_EQ(Health(), 100);
}

TEST_F(EnemyFight, MissilesTakeMoreAtHigherLevelsUpToTheEighth) {
  struct Case {
    int level;
    float perMissile;
    int toWreck;
  } cases[] = {{1, 94, 2}, {2, 88, 2}, {5, 70, 2}, {8, 52, 2}, {9, 46, 3}, {10, 40, 3}, {16, 40, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("level ", c.level));
    MConstants::CurrentLevelNumber = c.level;
    LoadYard();
    SAICSmartAICar* car = SpawnEnemy(3, Vector3(0, 1, 0), 0);
    ASSERT_TRUE(car);
    HoldStill(car);
    LogCapture log;
    int hits = 0;
    while (!car->isDead && hits < 5) {
      float before = car->HP;
      Ref<SceneObject> m = Missile(car);
      ASSERT_TRUE(RunUntil([&] { return car->HP < before; }, 5)) << "hit " << hits + 1;
      if (m) Destroy(m.get());
      ++hits;
      if (hits == 1) {
        EXPECT_FLOAT_EQ(100 - car->HP, c.perMissile);
        // The log names the share (worked out in single precision: 30.000002 at level 5).
        std::vector<std::string> lines = log.Lines(LogType::Log);
        auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Damage ", 0) == 0; });
        ASSERT_NE(line, lines.end());
        EXPECT_NEAR(std::stof(line->substr(7)), 100 - c.perMissile, 1e-4f);
        // The bar shows the damage.
        EnemyScreenSpaceUIScript* bar = car->enemyUIScript.get();
        ASSERT_TRUE(bar);
        Steps(1);
        EXPECT_TRUE(bar->healthPanel->activeSelf());
        EXPECT_NEAR(bar->healthSlider->value, car->HP / 100, 1e-5f);
      }
      Steps(5);
    }
    EXPECT_EQ(hits, c.toWreck);
    EXPECT_TRUE(car->isDead);
    EXPECT_EQ(Kills(), 1);
  }
}

TEST_F(EnemyFight, AWreckStopsDrivingAndFurtherHitsPassItBy) {
  LoadYard();
  PlacePlayer(Vector3(0, 0.62f, 40));
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0, 40, [](SAICSmartAICar& c) { c.FollowPlayer = true; });
  ASSERT_TRUE(car);
  HudMenuManager::TotalEnemiesToKill = 5;  // its wreck does not end the level
  Steps(150);  // chasing the player
  EXPECT_GT(car->speed, 10);
  car->doDamage(100);
  EXPECT_TRUE(car->isDead);
  EXPECT_EQ(Kills(), 1);
  EXPECT_TRUE(car->explosionController->exploded());
  EXPECT_FALSE(car->enemyUIScript->healthPanel->activeSelf()) << "the bar goes with the car";
  EXPECT_FALSE(car->navigator->isActiveAndEnabled()) << "no more path finding";
  Steps(100);
  EXPECT_EQ(car->steerInput, 0);
  EXPECT_EQ(car->motorInput, 0);
  for (auto& w : car->allWheelColliders) {
    EXPECT_EQ(w->motorTorque, 0);
    EXPECT_EQ(w->brakeTorque, car->brakeTorque) << "a wreck stays where it burns";
  }
  EXPECT_LT(car->rigid->velocity().magnitude(), 0.5f);
  // A ram the enemy would have won and a missile: nothing happens to either side.
  HudMenuManager::PlayerSpeed = 0;
  float hp = car->HP;
  Ram(car, 8);
  Steps(30);
  EXPECT_FLOAT_EQ(Health(), 100);
  MConstants::CurrentLevelNumber = 1;
  Missile(car);
  Steps(30);
  EXPECT_FLOAT_EQ(car->HP, hp);
  EXPECT_EQ(Kills(), 1);
  // Damage dealt to it directly goes on down and shows the bar, but is no second kill.
  car->doDamage(10);
  EXPECT_FLOAT_EQ(car->HP, hp - 10);
  EXPECT_TRUE(car->enemyUIScript->healthPanel->activeSelf());
  EXPECT_EQ(Kills(), 1);
}

TEST_F(EnemyFight, OutOfBoundsGroundWrecksACarNearThePlayerAndPutsBackOneFarAway) {
  struct Case {
    float playerAway;
    bool wrecked;
  } cases[] = {{10, true}, {15, true}, {15.01f, false}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("player ", c.playerAway, " m away"));
    LoadYard();
    // The car hangs still in the air over the lake's edge.
    Vector3 at(0, 12, 0);
    SAICSmartAICar* car = SpawnEnemy(1, at, 0, 2, [](SAICSmartAICar& car) {
      car.GetComponent<Rigidbody>()->useGravity = false;
    });
    ASSERT_TRUE(car);
    car->transform()->SetPosition(at);
    car->rigid->SetVelocity(Vector3::zero());
    PlacePlayer(at + Vector3(c.playerAway, 0, 0));
    Steps(1);
    SceneObject* lake = SceneObject::Create("Lake");
    lake->SetTag("SurfaceCollider");
    lake->SetLayer(LayerMask::NameToLayer("Water"));
    lake->transform()->SetPosition(at);
    auto* box = lake->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(3, 3, 3);
    Steps(2);
    EXPECT_EQ(car->isDead, c.wrecked);
    EXPECT_EQ(Kills(), c.wrecked ? 1 : 0);
    if (!c.wrecked) {
      // Put back at a spawn point out of the player's view (the player looks along +z).
      Vector3 p = car->transform()->position();
      EXPECT_GT(Vector3::Distance(p, at), 30);
      EXPECT_NEAR(p.y, 0.6f, 0.1f);
      EXPECT_LT(car->rigid->velocity().magnitude(), 0.5f);
    } else {
      // A wreck that falls in again stays where it is.
      Vector3 p = car->transform()->position();
      Destroy(lake);
      Steps(2);
      SceneObject* again = SceneObject::Create("Lake2");
      again->SetTag("SurfaceCollider");
      again->SetLayer(LayerMask::NameToLayer("Water"));
      again->transform()->SetPosition(p);
      auto* b2 = again->AddComponent<BoxCollider>();
      b2->isTrigger = true;
      b2->size = Vector3(3, 3, 3);
      PlacePlayer(p + Vector3(40, 0, 0));
      Steps(2);
      EXPECT_LT(Vector3::Distance(car->transform()->position(), p), 1);
      EXPECT_EQ(Kills(), 1);
    }
  }
}

TEST_F(EnemyFight, HardKnocksOnTheBodyPlayACrashThatRemovesItself) {
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  HoldStill(car, 10);
  HudMenuManager::PlayerSpeed = 60;
  EXPECT_TRUE(car->transform()->Find("engineSound"));
  EXPECT_TRUE(car->transform()->Find("skidSound"));
  EXPECT_FALSE(car->transform()->Find("crashSound"));
  Ram(car, 9);
  Steps(20);
  ASSERT_TRUE(car->crashAudio.get());
  EXPECT_EQ(car->crashAudio->gameObject()->name(), "crashSound");
  float length = car->crashAudio->clip->length();
  Ref<SceneObject> crash = car->crashAudio->gameObject();
  RunUntil([&] { return !crash; }, 5);
  EXPECT_FALSE(crash.get()) << "gone after " << length << " s";
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(EnemyFight, AWreckShedsItsArmourAndItsBlastBreaksThePropsRoundIt) {
  LoadYard(R"(, {"template": "DestructibleCrate", "name": "Near", "position": [2, 0, 0]},
             {"template": "DestructibleBarrel", "name": "Far", "position": [12, 0, 0]})");
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(Str("EnemyCar", n));
    SAICSmartAICar* car = SpawnEnemy(n, Vector3(-2, 1, 0), 0);
    ASSERT_TRUE(car);
    HoldStill(car);
    Steps(10);
    Transform* t = car->transform();
    ExplosionController* fx = car->explosionController.get();
    ASSERT_TRUE(fx);
    size_t pieces = fx->partsToExplode.size();
    EXPECT_GE(pieces, 4u);
    Ref<SceneObject> armour = t->Find("Chassis/Armour")->gameObject();
    Ref<SceneObject> hull = t->Find("Chassis/Hull")->gameObject();
    car->doDamage(100);
    if (n == 1) {
      // The blast wrecks the crate beside it at once, before any debris could reach it.
      Steps(2);
      EXPECT_FALSE(SceneObject::Find("Near"));
    }
    EXPECT_FALSE(armour->activeSelf()) << "the armour and the eyes go";
    EXPECT_FALSE(t->Find("Eyes")->gameObject()->activeSelf());
    EXPECT_TRUE(hull->activeInHierarchy()) << "the hull stays as the wreck";
    Steps(25);
    // Its armour flies: every piece loose, most of them well away and up.
    int thrown = 0;
    for (auto& p : fx->partsToExplode) {
      ASSERT_TRUE(p.get());
      EXPECT_EQ(p->transform()->parent(), nullptr);
      thrown += Vector3::Distance(p->transform()->position(), t->position()) > 2.5f;
    }
    EXPECT_GE(thrown, int(pieces) - 1);
    Destroy(car->gameObject());
    Steps(1);
  }
  // The barrel 14 m off stands.
  ASSERT_TRUE(SceneObject::Find("Far"));
  EXPECT_FALSE(SceneObject::Find("Far")->GetComponent<Destructible>()->broken());
}

TEST_F(EnemyFight, AHurtEnemySmokesThenBurnsAndItsWreckIsLeftCharred) {
  LoadYard();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(Str("EnemyCar", n));
    SAICSmartAICar* car = SpawnEnemy(n, Vector3(0, 1, 0), 0);
    ASSERT_TRUE(car);
    HoldStill(car);
    CarEffects* fx = car->GetComponent<CarEffects>();
    ASSERT_TRUE(fx && fx->smokeSystem() && fx->flameSystem() && fx->dustSystem() && fx->sparkSystem());
    MeshRenderer* hull = car->transform()->Find("Chassis/Hull")->gameObject()->GetComponent<MeshRenderer>();
    Color paint = hull->drawMaterial()->color;
    struct Case {
      float hit, damage;
      bool smoke, flames, wrecked;
    };
    // Health 100: 30 (0.3, nothing yet), 30 more (smoking), 25 more (burning), the rest (wrecked).
    for (const Case& c : {Case{30, 0.3f, false, false, false}, Case{30, 0.6f, true, false, false},
                          Case{25, 0.85f, true, true, false}, Case{100, 1, true, true, true}}) {
      car->doDamage(c.hit);
      Steps(1);
      EXPECT_NEAR(fx->damage, c.damage, 1e-4f);
      EXPECT_EQ(fx->smokeSystem()->emissionEnabled, c.smoke) << c.damage;
      EXPECT_EQ(fx->flameSystem()->emissionEnabled, c.flames) << c.damage;
      EXPECT_EQ(fx->wrecked(), c.wrecked) << c.damage;
    }
    EXPECT_NEAR(hull->drawMaterial()->color.g, paint.g * fx->charred.g, 1e-5f) << "the hull burns black";
    Destroy(car->gameObject());
    Steps(1);
  }
}

TEST_F(EnemyFight, APropStandsAGentlePushAndBreaksUnderARam) {
  for (const char* prop : {"DestructibleCrate", "DestructibleBarrel", "DestructibleFence"}) {
    SCOPED_TRACE(prop);
    LoadYard(Str(R"(, {"template": ")", prop, R"(", "name": "Prop", "position": [0, 0, 10]})"));
    Ref<SceneObject> p = SceneObject::Find("Prop");
    Steps(50);
    ASSERT_TRUE(p.get()) << "it stands on its own";
    EXPECT_NEAR(p->transform()->position().y, 0, 0.05f);
    // The player's stand-in rolls into it at a walking pace, then rams it.
    Rigidbody* body = PlayerBody();
    PlacePlayer(Vector3(0, 0.66f, 4));
    body->isKinematic = false;
    body->useGravity = false;
    Steps(1);
    body->SetVelocity(Vector3(0, 0, 1));
    Steps(150);
    ASSERT_TRUE(p.get()) << "a push moves it";
    EXPECT_FALSE(p->GetComponent<Destructible>()->broken());
    body->SetVelocity(Vector3(0, 0, 9));
    Steps(60);
    EXPECT_FALSE(p.get()) << "a ram breaks it";
  }
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(EnemyFight, EveryPlayerCarRamsByItsOwnValueAndWrecksWithACopyThatLeavesItWhole) {
  LoadYard();
  float last = 0;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(Str("PlayerCar", n));
    std::string err;
    auto tmpl = Assets::Load<Template>(Str("PlayerCar", n), &err);
    ASSERT_TRUE(tmpl) << err;
    SceneObject* car = SceneObject::Instantiate(*tmpl, Vector3(0, 1, 20), Quaternion::identity());
    ASSERT_TRUE(car);
    // Its ramming value is the one enemies read; heavier cars hit at least as hard.
    ASSERT_TRUE(PlayerDamage::instance);
    EXPECT_EQ(PlayerDamage::instance->gameObject(), car);
    EXPECT_GE(PlayerDamage::instance->damage, last);
    EXPECT_GT(PlayerDamage::instance->damage, 0);
    last = PlayerDamage::instance->damage;
    EXPECT_TRUE(car->CompareTag("Player"));
    EXPECT_TRUE(car->transform()->Find("Body")->gameObject()->CompareTag("PlayerCollider"));
    EXPECT_TRUE(car->transform()->Find("PlayerTarget")->gameObject()->CompareTag("PlayerTarget"));
    // The wreck plays on a copy of the car's effect, twice over (a revive, then another wreck).
    auto* own = car->GetComponentInChildren<ExplosionController>();
    ASSERT_TRUE(own);
    Steps(5);
    std::vector<std::pair<Transform*, bool>> before;
    for (Transform* part : car->transform()->children()) before.emplace_back(part, part->gameObject()->activeSelf());
    for (int round = 0; round < 2; ++round) {
      SceneObject* copy = SceneObject::Instantiate(own->gameObject(), own->transform()->position(),
                                                   own->transform()->rotation());
      ASSERT_TRUE(copy);
      copy->GetComponent<ExplosionController>()->Explode();
      Steps(10);
      for (auto& p : copy->GetComponent<ExplosionController>()->partsToExplode) {
        ASSERT_TRUE(p.get());
        EXPECT_GT(p->transform()->position().y, 1.0f) << "its scrap flies";
      }
    }
    for (auto [part, active] : before)
      EXPECT_EQ(part->gameObject()->activeSelf(), active) << part->gameObject()->name() << " of the car stays as it was";
    for (auto& p : own->partsToExplode) EXPECT_FALSE(p->activeSelf()) << "the car's own effect waits unplayed";
    Destroy(car);
    Steps(1);
  }
}

// The player's car carries a "PlayerTrigger" volume and every enemy car an
// AITrigger round it: coming close marks the enemy (preferAI) before the bodies
// touch, and leaving clears it after the AITrigger's quarter second.
TEST_F(EnemyFight, APlayerCarComingCloseMarksTheEnemyThroughItsAITrigger) {
  struct Case {
    const char* enemy;
    const char* player;
  } cases[] = {{"EnemyCar1", "PlayerCar1"}, {"EnemyCar2Armed", "PlayerCar3"}, {"EnemyCar3", "PlayerCar5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.enemy, " and ", c.player));
    LoadYard();
    std::string err;
    auto enemyTmpl = Assets::Load<Template>(c.enemy, &err);
    ASSERT_TRUE(enemyTmpl) << err;
    SceneObject* enemy = SceneObject::Instantiate(*enemyTmpl, Vector3(0, 1, 0), Quaternion::identity());
    ASSERT_TRUE(enemy);
    auto* car = enemy->GetComponent<SAICSmartAICar>();
    ASSERT_TRUE(car);
    Transform* volume = enemy->transform()->Find("AITrigger");
    ASSERT_TRUE(volume) << "the enemy car has an AITrigger volume";
    auto* trigger = volume->gameObject()->GetComponent<AITrigger>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->aiCar.get(), car) << "it marks its own car";
    // Only the AITrigger may mark the car here: its own volume is off.
    enemy->transform()->Find("Trigger")->gameObject()->SetActive(false);
    Ref<SAICSmartAICar> ref(car);
    EveryStep([ref] {
      if (SAICSmartAICar* held = ref.get()) held->motorInput = 0, held->brakeInput = 1, held->steerInput = 0;
    });
    Steps(40);
    ASSERT_FALSE(car->preferAI);

    auto playerTmpl = Assets::Load<Template>(c.player, &err);
    ASSERT_TRUE(playerTmpl) << err;
    SceneObject* player = SceneObject::Instantiate(*playerTmpl, Vector3(0, 1, 40), Quaternion::identity());
    ASSERT_TRUE(player);
    Transform* own = player->transform()->Find("PlayerTrigger");
    ASSERT_TRUE(own) << "the player's car has a proximity volume";
    EXPECT_TRUE(own->gameObject()->CompareTag("PlayerTrigger"));
    Steps(40);
    EXPECT_FALSE(car->preferAI) << "far away";

    // Alongside, a metre of air between the two bodies.
    auto* enemyBody = enemy->transform()->Find("Body")->gameObject()->GetComponent<BoxCollider>();
    auto* playerBody = player->transform()->Find("Body")->gameObject()->GetComponent<BoxCollider>();
    ASSERT_TRUE(enemyBody && playerBody);
    float side = enemy->transform()->position().x + enemyBody->size.x / 2 + 1 + playerBody->size.x / 2;
    Vector3 at = enemy->transform()->position();
    player->transform()->SetPosition(Vector3(side, at.y + 0.3f, at.z));
    player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    Steps(3);
    EXPECT_TRUE(car->preferAI) << "the player came close";
    EXPECT_FLOAT_EQ(car->HP, 100) << "without touching it";

    player->transform()->SetPosition(Vector3(0, 1, 40));
    player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    Steps(2);
    float left = Now();
    ASSERT_TRUE(car->preferAI);
    ASSERT_TRUE(RunUntil([&] { return !car->preferAI; }, 2));
    EXPECT_NEAR(Now() - left, 0.25f, 0.05f) << "cleared a quarter second after the player left";
    Destroy(player);
    Destroy(enemy);
    Steps(1);
  }
}

}  // namespace
}  // namespace wv::test
