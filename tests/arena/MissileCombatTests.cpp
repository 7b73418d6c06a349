// Missiles in a level: real missiles wreck an enemy car in a number of hits
// that depends on the level number, an enemy turret's missile hurts the
// player's car while the car's own missiles pass it by, missile packs give the
// player two missiles or fire a turret car's missile, and the level drops
// packs while none is on the field.
#include <string>
#include <vector>

#include "EnemyCarFixture.h"
#include "SessionFixture.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/MissileKit.h"
#include "arena/MissileKitSpawner.h"
#include "combat/AIMissileShooter.h"
#include "combat/Homing.h"
#include "combat/MissileExploder.h"
#include "combat/MissileShoot.h"
#include "core/Log.h"
#include "core/Template.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "minimap/MiniMap.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"

namespace wv::test {
namespace {

const char* kMissilePool = R"(, {"name": "Pool", "components": [{"$type": "ObjectPool",
    "objectTemplates": ["Missile", "AIMissile", "Explosion", "MissilePack"], "amountToBuffer": [2, 2, 2, 2]}]})";

// A copy named as the scene would name a placed one (the pool knows packs by that name).
SceneObject* FromTemplate(const std::string& name, Vector3 at, float yaw = 0) {
  std::string err;
  auto tmpl = Template::Load(name, err);
  EXPECT_TRUE(tmpl) << err;
  SceneObject* o = tmpl ? SceneObject::Instantiate(*tmpl, at, Quaternion::Euler(0, yaw, 0)) : nullptr;
  if (o) o->SetName(tmpl->rootName());
  return o;
}

int Flying(const char* kind) {
  int n = 0;
  for (MissileExploder* m : FindObjectsOfType<MissileExploder>()) n += m->gameObject()->name() == kind;
  return n;
}

class MissileFight : public EnemyCarTest {
 protected:
  MissileFight() { RegisterMiniMapTypes(); }  // the pack's mark on the minimap
  // The yard with the missile pool; the player's stand-in gets a muzzle and a launcher.
  void LoadFight() {
    LoadYard(kMissilePool);
    SceneObject* muzzle = SceneObject::Create("Muzzle", Player()->transform());
    muzzle->transform()->SetLocalPosition(Vector3(0, 0.6f, 2.3f));
    Player()->AddComponent<MissileShoot>()->gun = muzzle->transform();
  }
  // Keeps the car braked where it stands.
  void HoldStill(SAICSmartAICar* car) {
    Ref<SAICSmartAICar> ref(car);
    EveryStep([ref] {
      if (SAICSmartAICar* c = ref.get(); c && !c->isDead) {
        c->motorInput = c->steerInput = 0;
        c->brakeInput = 1;
      }
    });
  }
  HudMenuManager* hud() { return HudMenuManager::instance; }
};

TEST_F(MissileFight, RealMissilesWreckAnEnemyInTwoHitsUpToLevelEightAndThreeFromLevelNine) {
  struct Case {
    int level;
    float perMissile;
    int toWreck;
  } cases[] = {{1, 94, 2}, {8, 52, 2}, {9, 46, 3}, {16, 40, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("level ", c.level));
    MConstants::CurrentLevelNumber = c.level;
    LoadFight();
    // Side-on, 35 m ahead of the player's muzzle.
    SAICSmartAICar* car = SpawnEnemy(2, Vector3(0, 1, -45), 90);
    ASSERT_TRUE(car);
    HoldStill(car);
    hud()->MissileCount = 5;
    int shots = 0;
    while (!car->isDead && shots < 5) {
      float before = car->HP;
      hud()->Fire();
      ++shots;
      ASSERT_EQ(hud()->MissileCount, 5 - shots);
      ASSERT_TRUE(RunUntil([&] { return Flying("Missile") == 0; }, 3)) << "shot " << shots << " still flying";
      ASSERT_LT(car->HP, before) << "shot " << shots << " missed";
      if (shots == 1) {
        EXPECT_FLOAT_EQ(100 - car->HP, c.perMissile);
      }
    }
    EXPECT_EQ(shots, c.toWreck);
    EXPECT_TRUE(car->isDead);
    EXPECT_EQ(hud()->TotalEnemiesKilled, 1);
  }
}

TEST_F(MissileFight, AMissilePackFiresATurretCarsMissileAtThePlayerAndOtherCarsPassThrough) {
  struct Case {
    const char* car;
    bool wrecked;
    bool fires;
  } cases[] = {{"EnemyCar1Armed", false, true}, {"EnemyCar3Armed", false, true}, {"EnemyCar1", false, false},
               {"EnemyCar1Armed", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.car, c.wrecked ? ", wrecked" : ""));
    LoadFight();
    HudMenuManager::TotalEnemiesToKill = 5;
    SceneObject* enemy = FromTemplate(c.car, Vector3(0, 1, 0));
    ASSERT_TRUE(enemy);
    auto* car = enemy->GetComponent<SAICSmartAICar>();
    Steps(40);  // settled on its wheels
    HoldStill(car);
    if (c.wrecked) car->doDamage(200);
    SceneObject* pack = FromTemplate("MissilePack", enemy->transform()->position() + Vector3(0, 0, 12));
    ASSERT_TRUE(pack);
    Steps(1);
    EXPECT_EQ(Flying("AIMissile"), 0);
    // The car is put into the pack.
    enemy->transform()->SetPosition(pack->transform()->position() + Vector3(0, 0.3f, 0));
    Steps(3);
    EXPECT_EQ(pack->activeSelf(), !c.fires);
    EXPECT_EQ(Flying("AIMissile"), c.fires ? 1 : 0);
    EXPECT_EQ(ObjectPool::instance->IdleCount("MissilePack"), c.fires ? 3 : 2);
    EXPECT_EQ(hud()->MissileCount, 2) << "the player's stock is not touched";
  }
}

TEST_F(SessionTest, AnEnemyMissileTakesTwentyFiveOffThePlayerButTheCarsOwnMissilesPassIt) {
  Boot();
  Transform* carT = car()->transform();
  // A turret 40 m ahead of the car.
  SceneObject* turret = SceneObject::Create("Turret");
  turret->transform()->SetPosition(carT->position() + carT->forward() * 40 + Vector3(0, 1.5f, 0));
  SceneObject::Create("Gun", turret->transform());
  auto* shooter = turret->AddComponent<AIMissileShooter>();
  ASSERT_TRUE(shooter->Fire());
  int guard = 0;
  while (Flying("AIMissile") > 0 && guard++ < 100) world.Step(1, 0.02);
  EXPECT_FLOAT_EQ(hud()->currentHealth, 75);
  EXPECT_TRUE(SceneObject::Find("Explosion")) << "it burst on the car";

  // The car's own missile, with the car then driven into its path: it flies through.
  DestroyImmediate(turret);
  hud()->Fire();
  ASSERT_EQ(Flying("Missile"), 1);
  Seconds(0.3);  // 12 m out, its collider on
  Vector3 ahead = carT->position() + carT->forward() * 22;
  car()->Teleport(ahead, carT->rotation() * Quaternion::Euler(0, 180, 0));
  Seconds(0.6);
  EXPECT_FLOAT_EQ(hud()->currentHealth, 75);
  EXPECT_EQ(Flying("Missile"), 1) << "still on its way";
}

TEST_F(SessionTest, EachMissilePackTheCarDrivesIntoAddsTwoMissilesOnce) {
  Boot();
  std::vector<std::string> notices;
  hud()->onPickupCollected.AddListener([&](const std::string& item) { notices.push_back(item); });
  Transform* carT = car()->transform();
  SceneObject* packs[] = {FromTemplate("MissilePack", carT->position() + carT->forward() * 15),
                          FromTemplate("MissilePack", carT->position() + carT->forward() * 30)};
  world.Step(1, 0.02);
  int expected = hud()->MissileCount;
  for (SceneObject* pack : packs) {
    ASSERT_TRUE(pack);
    car()->Teleport(pack->transform()->position(), carT->rotation());
    Seconds(0.2);
    expected += 2;
    EXPECT_EQ(hud()->MissileCount, expected);
    EXPECT_FALSE(pack->activeSelf());
  }
  EXPECT_EQ(hud()->MissileCount, 6) << "two packs add four to the two a level starts with";
  EXPECT_EQ(notices, (std::vector<std::string>{"Missile", "Missile"}));
  EXPECT_EQ(ObjectPool::instance->IdleCount("MissilePack"), 4) << "placed packs go into the pool";
}

TEST_F(SessionTest, TheLevelDropsAPackWhileNoneIsOnTheFieldAndHintsAtMissilesOnce) {
  using Mode = MConstants::GAME_MODES;
  for (Mode mode : {Mode::LEVEL, Mode::FREE}) {
    SCOPED_TRACE(mode == Mode::LEVEL ? "levels" : "free driving");
    MConstants::CurrentGameMode = mode;
    Boot();
    auto* drops = SceneObject::Create("Drops")->AddComponent<MissileKitSpawner>();
    drops->firstDrop = 5;
    drops->interval = 20;
    LevelsManager::instance->MissileMsg = "Missiles!";
    Seconds(4.9);
    EXPECT_FALSE(MissileKitSpawner::PackOnField());
    Seconds(0.2);
    if (mode == Mode::FREE) {
      EXPECT_FALSE(MissileKitSpawner::PackOnField()) << "only in the levels mode";
      continue;
    }
    ASSERT_TRUE(MissileKitSpawner::PackOnField());
    EXPECT_TRUE(profile().isMissileTutorialDone);
    MissileKit* kit = FindObjectsOfType<MissileKit>().front();
    Vector3 at = kit->transform()->position();
    bool atSpawnPoint = false;
    for (Vector3 p : options.spawnPoints) atSpawnPoint |= Vector3::Distance(p, at) < 1e-3f;
    EXPECT_TRUE(atSpawnPoint);
    // Still lying there at the next drop: no second pack.
    Seconds(20);
    EXPECT_EQ(ObjectPool::instance->IdleCount("MissilePack"), 1);
    // Taken: the next drop brings another, with no hint this time.
    car()->Teleport(at, car()->transform()->rotation());
    Seconds(0.2);
    EXPECT_FALSE(MissileKitSpawner::PackOnField());
    hud()->MessageText.clear();
    LevelsManager::instance->MissileMsg = "not again";
    Seconds(20);
    EXPECT_TRUE(MissileKitSpawner::PackOnField());
  }
}

}  // namespace
}  // namespace wv::test
