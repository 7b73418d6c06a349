// Missiles from the real pooled templates: homing speeds and turn rate, the
// target sweep's radius and minimum distances, a target that goes away, a
// pooled missile reused by another car, impacts and the time-out, the
// enemy turret, and the drift of pickups toward cars.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioModule.h"
#include "combat/AIMissileShooter.h"
#include "combat/CombatModule.h"
#include "combat/Homing.h"
#include "combat/MissileExploder.h"
#include "combat/MissileShoot.h"
#include "combat/MissileTargetSweep.h"
#include "combat/TankSeeker.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "destructible/Destructible.h"
#include "math/Quaternion.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Physics.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"
#include "profile/ProfileModule.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleModule.h"

namespace wv::test {
namespace {

class MissileTest : public ::testing::Test {
 protected:
  MissileTest() {
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterVehicleTypes();
    RegisterDestructibleTypes();
    RegisterProfileTypes();
    RegisterSharedUtilityTypes();
    RegisterCombatTypes();
    InstallPhysics(world.engine());
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  }
  ~MissileTest() override { MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL; }

  // Open ground 2 km across (its top at y = 0), the pool with the missile
  // templates, and two launchers facing +z: car A at the origin, car B 20 m
  // to its left. Each car is a kinematic body with a body collider and a muzzle.
  void Load(const std::string& more = "") {
    std::string car;
    for (auto [name, x] : {std::pair{"CarA", 0}, std::pair{"CarB", -20}})
      car += Str(R"(, {"name": ")", name, R"(", "position": [)", x, R"(, 0.5, 0], "components": [
          {"$type": "Rigidbody", "isKinematic": true}, {"$type": "MissileShoot", "gun": ")", name, R"(/Muzzle"}],
         "children": [{"name": "Body", "components": [{"$type": "BoxCollider", "size": [2, 1, 4]}]},
                      {"name": "Muzzle", "position": [0, 0.6, 2.3]}]})");
    ASSERT_TRUE(world.Load(Str(R"({"objects": [
      {"name": "Ground", "static": true, "position": [0, -0.5, 0],
       "components": [{"$type": "BoxCollider", "size": [2000, 1, 2000]}]},
      {"name": "Pool", "components": [{"$type": "ObjectPool",
        "objectTemplates": ["Missile", "AIMissile", "Explosion"], "amountToBuffer": [2, 1, 2]}]})",
                               car, more, "]}")));
    Steps(1);
  }
  // A computer-driven car's body: a box tagged "AICarCollider" under a kinematic body.
  SceneObject* Enemy(Vector3 at, const std::string& name = "Enemy") {
    SceneObject* car = SceneObject::Create(name);
    car->transform()->SetPosition(at);
    car->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* body = SceneObject::Create("Body", car->transform());
    body->SetTag("AICarCollider");
    body->AddComponent<BoxCollider>()->size = Vector3(1, 1, 1);
    return body;
  }
  // A car of an online match: a car controller on a kinematic body with a 1 m box.
  SceneObject* OnlineCar(Vector3 at) {
    SceneObject* car = SceneObject::Create("Rival");
    car->transform()->SetPosition(at);
    car->AddComponent<Rigidbody>()->isKinematic = true;
    car->AddComponent<CarController>();
    SceneObject* body = SceneObject::Create("Body", car->transform());
    body->AddComponent<BoxCollider>()->size = Vector3(1, 1, 1);
    return body;
  }
  MissileShoot* Launcher(const char* car) { return SceneObject::Find(car)->GetComponent<MissileShoot>(); }
  ObjectPool* pool() { return ObjectPool::instance; }
  void Steps(int n) { world.Step(n, 0.02); }
  float Now() { return world.engine().time().time; }

  TestWorld world;
};

// A missile alone in the sky (no collider, nothing to find), for its flight.
Homing* LoneMissile(TestWorld& world, Vector3 at, float yaw) {
  SceneObject* m = SceneObject::Create("Missile");
  m->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  Homing* h = m->AddComponent<Homing>();
  world.Step(1, 0.02);  // it starts: the speeds take their start values
  return h;
}

TEST_F(MissileTest, FliesAtFortyWithoutATargetAndNinetyTimesLagWhileHoming) {
  struct Case {
    const char* what;
    bool target;
    float lag;
    float metresPerSecond;
  } cases[] = {{"no target", false, 1, 40}, {"homing", true, 1, 90}, {"homing, a late copy", true, 1.3f, 117}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(world.Load(R"({"objects": []})"));
    Homing* h = LoneMissile(world, Vector3(0, 100, 0), 0);
    h->lag = c.lag;
    if (c.target) h->target = SceneObject::Create("Far");
    if (c.target) h->target->transform()->SetPosition(Vector3(0, 100, 10000));
    Vector3 from = h->transform()->position();
    world.Step(50, 0.02);  // one second
    Vector3 moved = h->transform()->position() - from;
    EXPECT_NEAR(moved.magnitude(), c.metresPerSecond, 1e-2f * c.metresPerSecond);
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
  }
}

TEST_F(MissileTest, TurnsAtMostFiftyDegreesASecondHoweverCloseTheTarget) {
  struct Case {
    float sideways;  // target this far to the right of the missile's nose
    float seconds;
    float turned;    // degrees of heading after that time; below 0: not checked (it overshoots a near one)
  } cases[] = {{300, 0.5f, 25}, {300, 1.0f, 50}, {1, 0.5f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.sideways, " m to the side, ", c.seconds, " s"));
    ASSERT_TRUE(world.Load(R"({"objects": []})"));
    Homing* h = LoneMissile(world, Vector3(0, 100, 0), 0);
    SceneObject* t = SceneObject::Create("Target");
    t->transform()->SetPosition(Vector3(c.sideways, 100, 0));
    h->target = t;
    float maxStep = 0;
    Quaternion last = h->transform()->rotation();
    for (int i = 0; i < int(c.seconds / 0.02f + 0.5f); ++i) {
      world.Step(1, 0.02);
      maxStep = std::max(maxStep, Quaternion::Angle(last, h->transform()->rotation()));
      last = h->transform()->rotation();
    }
    if (c.turned >= 0) {
      EXPECT_NEAR(h->transform()->eulerAngles().y, c.turned, 0.05f);
    }
    EXPECT_LE(maxStep, 50 * 0.02f + 1e-3f);
  }
}

TEST_F(MissileTest, TheSweepTakesTheFirstCarWithinItsRadiusBeyondTheMinimumDistance) {
  using Mode = MConstants::GAME_MODES;
  struct Case {
    const char* what;
    Mode mode;
    bool online;        // the target is an online car (a car controller), else a computer-driven one
    Vector3 at;         // the target's box (1 m) seen from car A's muzzle at (0, 1.1, 2.3)
    bool byLauncher, byMissile;
  } cases[] = {
      {"computer car ahead, sweep hits it 6.5 m out", Mode::LEVEL, false, {0, 1.1f, 2.3f + 12}, true, true},
      {"computer car ahead, sweep hits it 3.5 m out", Mode::LEVEL, false, {0, 1.1f, 2.3f + 9}, false, false},
      {"computer car 5.4 m to the side", Mode::LEVEL, false, {5.4f, 1.1f, 60}, true, true},
      {"computer car 5.6 m to the side", Mode::LEVEL, false, {5.6f, 1.1f, 60}, false, false},
      {"computer car 12.4 m to the side, online", Mode::MULTI_PLAYER, false, {12.4f, 1.1f, 60}, true, true},
      {"online car outside online matches", Mode::LEVEL, true, {0, 1.1f, 60}, false, false},
      {"online car, sweep hits it 4.5 m out", Mode::MULTI_PLAYER, true, {0, 1.1f, 2.3f + 4.5f + 12.5f}, true, false},
      {"online car, sweep hits it 5.5 m out", Mode::MULTI_PLAYER, true, {0, 1.1f, 2.3f + 5.5f + 12.5f}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MConstants::CurrentGameMode = c.mode;
    Load();
    SceneObject* target = c.online ? OnlineCar(c.at) : Enemy(c.at);
    Steps(1);
    EXPECT_EQ(Launcher("CarA")->RayCast(), c.byLauncher ? target : nullptr);
    EXPECT_EQ(Launcher("CarA")->target.get(), c.byLauncher ? target : nullptr);
    Transform* muzzle = SceneObject::Find("CarA/Muzzle")->transform();
    EXPECT_EQ(MissileTargetSweep::ForMissile(muzzle->position(), muzzle->forward()), c.byMissile ? target : nullptr);
  }
}

TEST_F(MissileTest, InOnlineMatchesTheLaunchersOwnCarIsNoTargetButAMissileMayTakeIt) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  Load();
  SceneObject* car = SceneObject::Find("CarA");
  car->AddComponent<CarController>();
  Steps(1);
  // From 20 m behind the car, looking at it.
  Vector3 from(0, 1, -20);
  EXPECT_EQ(MissileTargetSweep::ForLauncher(from, Vector3::forward(), car), nullptr);
  EXPECT_EQ(MissileTargetSweep::ForMissile(from, Vector3::forward()), SceneObject::Find("CarA/Body"));
  EXPECT_EQ(MissileTargetSweep::ForRoomLauncher(from, Vector3::forward(), car), nullptr);
  EXPECT_EQ(MissileTargetSweep::ForRoomLauncher(from, Vector3::forward(), nullptr), SceneObject::Find("CarA/Body"));
}

TEST_F(MissileTest, ALaunchedMissileFindsTheCarAheadAndHitsIt) {
  Load();
  SceneObject* target = Enemy(Vector3(0, 0.9f, 60));
  SceneObject* missile = Launcher("CarA")->Fire();
  ASSERT_TRUE(missile);
  auto* homing = missile->GetComponent<Homing>();
  auto* exploder = missile->GetComponent<MissileExploder>();
  EXPECT_EQ(missile->transform()->position(), SceneObject::Find("CarA/Muzzle")->transform()->position());
  EXPECT_EQ(homing->target.get(), nullptr);
  EXPECT_FALSE(homing->isTrackingEnabled);
  EXPECT_FALSE(exploder->collider->enabled()) << "off while it leaves the muzzle";
  std::vector<MissileImpact> ends;
  int listener = MissileExploder::onImpact.AddListener([&](const MissileImpact& i) { ends.push_back(i); });
  Steps(3);  // 0.06 s: tracking is on and the sweep found the car
  EXPECT_TRUE(homing->isTrackingEnabled);
  EXPECT_EQ(homing->target.get(), target);
  EXPECT_FALSE(exploder->collider->enabled());
  Steps(3);
  EXPECT_TRUE(exploder->collider->enabled());
  for (int i = 0; i < 100 && missile->activeSelf(); ++i) Steps(1);
  MissileExploder::onImpact.RemoveListener(listener);
  ASSERT_FALSE(missile->activeSelf()) << "back in the pool";
  EXPECT_EQ(pool()->IdleCount("Missile"), 2);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].struck, SceneObject::Find("Enemy"));
  EXPECT_LT(Now(), 1.0f) << "about 0.65 s for 58 m";
  // The explosion went off where it struck, and goes back to the pool by itself.
  EXPECT_EQ(pool()->IdleCount("Explosion"), 1);
  SceneObject* blast = SceneObject::Find("Explosion");
  ASSERT_TRUE(blast);
  EXPECT_LT(Vector3::Distance(blast->transform()->position(), ends[0].point), 1e-4f);
  EXPECT_LT(Vector3::Distance(ends[0].point, target->transform()->position()), 1.5f);
  Steps(130);  // 2.6 s
  EXPECT_EQ(pool()->IdleCount("Explosion"), 2);
}

TEST_F(MissileTest, AMissileWhoseTargetGoesFliesStraightAndSearchesAgain) {
  struct Case {
    const char* what;
    bool destroy;  // else switched off
  } cases[] = {{"destroyed", true}, {"switched off", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    // A first car off to the right, far ahead; a second one far ahead on the left.
    SceneObject* first = Enemy(Vector3(3, 1.1f, 200), "First");
    SceneObject* missile = Launcher("CarA")->Fire();
    ASSERT_TRUE(missile);
    auto* homing = missile->GetComponent<Homing>();
    Steps(4);
    ASSERT_EQ(homing->target.get(), first);
    if (c.destroy) Destroy(first->transform()->parent()->gameObject());
    else first->transform()->parent()->gameObject()->SetActive(false);
    Steps(1);
    Quaternion heading = missile->transform()->rotation();
    Vector3 from = missile->transform()->position();
    Steps(5);
    EXPECT_EQ(homing->target.get(), nullptr);
    EXPECT_LT(Quaternion::Angle(heading, missile->transform()->rotation()), 1e-3f) << "no more turning";
    EXPECT_NEAR(Vector3::Distance(from, missile->transform()->position()), 40 * 0.1f, 0.01f) << "at 40 m/s";
    // Something new in its path is taken.
    Transform* t = missile->transform();
    SceneObject* second = Enemy(t->position() + t->forward() * 100, "Second");
    Steps(2);
    EXPECT_EQ(homing->target.get(), second);
  }
}

TEST_F(MissileTest, APooledMissileFlyingAgainBelongsOnlyToItsNewCar) {
  Load();
  // Car A fires at a car ahead, which the missile hits.
  SceneObject* ahead = Enemy(Vector3(0, 1.1f, 40));
  SceneObject* missile = Launcher("CarA")->Fire();
  ASSERT_TRUE(missile);
  auto* own = missile->GetComponent<MissileExploder>()->collider.get();
  Collider* bodyA = SceneObject::Find("CarA/Body")->GetComponent<Collider>();
  Collider* bodyB = SceneObject::Find("CarB/Body")->GetComponent<Collider>();
  EXPECT_TRUE(Physics::GetIgnoreCollision(own, bodyA));
  for (int i = 0; i < 60 && missile->activeSelf(); ++i) Steps(1);
  ASSERT_FALSE(missile->activeSelf());
  EXPECT_EQ(missile->GetComponent<Homing>()->target.get(), ahead) << "what it last chased";
  Destroy(ahead->transform()->parent()->gameObject());
  // Car B takes the same missile out of the pool: a fresh flight of B's.
  Launcher("CarA")->Fire();  // the other idle one goes to A, into the sky
  SceneObject* again = Launcher("CarB")->Fire();
  ASSERT_EQ(again, missile) << "the pool hands out its oldest idle copy";
  auto* exploder = again->GetComponent<MissileExploder>();
  EXPECT_EQ(again->GetComponent<Homing>()->target.get(), nullptr);
  EXPECT_EQ(exploder->launcher.get(), SceneObject::Find("CarB"));
  EXPECT_FALSE(Physics::GetIgnoreCollision(own, bodyA));
  EXPECT_TRUE(Physics::GetIgnoreCollision(own, bodyB));
  EXPECT_FALSE(exploder->collider->enabled());
  EXPECT_FALSE(again->GetComponent<Homing>()->isTrackingEnabled);
  EXPECT_EQ(again->transform()->position(), SceneObject::Find("CarB/Muzzle")->transform()->position());
  // Its collider comes on 0.1 s after launch.
  Steps(6);
  EXPECT_TRUE(exploder->collider->enabled());
  EXPECT_TRUE(again->activeSelf());
}

TEST_F(MissileTest, AMissileThatHitsNothingBurstsInTheAirAfterItsLifetime) {
  struct Case {
    const char* what;
    Vector3 target;  // none at the origin
    bool flewBefore;  // the pooled missile hit something on an earlier flight 2 s ago
  } cases[] = {
      {"fired into the empty sky", Vector3::zero(), false},
      // 30 m to the side: a turn of 50 degrees a second cannot bring it there; it circles.
      {"circling a car it cannot reach", Vector3(30, 40, 0), false},
      // The time-out of the earlier flight is not this flight's.
      {"flying again after a hit", Vector3::zero(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    if (c.flewBefore) {
      SceneObject* wall = Enemy(Vector3(0, 1.1f, 20));
      for (int i = 0; i < 2; ++i) {  // both idle missiles hit the wall
        SceneObject* first = Launcher("CarA")->Fire();
        ASSERT_TRUE(first);
        for (int k = 0; k < 50 && first->activeSelf(); ++k) Steps(1);
        ASSERT_FALSE(first->activeSelf());
      }
      Destroy(wall->transform()->parent()->gameObject());
      Steps(100);
    }
    SceneObject* car = SceneObject::Find("CarA");
    car->transform()->SetPosition(Vector3(0, 40, 0));  // high above the ground, nothing round it
    Steps(1);
    SceneObject* target = c.target == Vector3::zero() ? nullptr : Enemy(c.target);
    SceneObject* missile = Launcher("CarA")->Fire();
    ASSERT_TRUE(missile);
    if (target) missile->GetComponent<Homing>()->target = target;
    std::vector<MissileImpact> ends;
    int listener = MissileExploder::onImpact.AddListener([&](const MissileImpact& i) { ends.push_back(i); });
    float launched = Now();
    float end = -1;
    for (int i = 0; i < 400 && end < 0; ++i) {
      Steps(1);
      if (!missile->activeSelf()) end = Now() - launched;
    }
    MissileExploder::onImpact.RemoveListener(listener);
    EXPECT_NEAR(end, 6, 0.03f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].struck, nullptr);
    SceneObject* blast = SceneObject::Find("Explosion");
    ASSERT_TRUE(blast) << "it bursts where it is";
    EXPECT_GT(blast->transform()->position().y, 10);
    EXPECT_EQ(pool()->IdleCount("Missile"), 2);
  }
}

TEST_F(MissileTest, TheTurretShootsAnIdleEnemyMissileAtThePlayerOnly) {
  Load(R"(, {"name": "Player", "position": [40, 0.5, 30], "children": [{"name": "Aim", "tag": "PlayerTarget"}]},
         {"name": "Turret", "position": [0, 1, 30], "components": [{"$type": "AIMissileShooter"}],
          "children": [{"name": "Gun", "position": [0, 1, 0]}]})");
  auto* turret = SceneObject::Find("Turret")->GetComponent<AIMissileShooter>();
  Transform* gun = SceneObject::Find("Turret/Gun")->transform();
  EXPECT_EQ(turret->gun.get(), gun) << "the car's \"Gun\" child";
  SceneObject* shot = turret->Fire();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->name(), "AIMissile");
  Vector3 aim = (SceneObject::Find("Player/Aim")->transform()->position() - gun->position()).normalized();
  EXPECT_LT(Vector3::Angle(gun->forward(), aim), 0.01f);
  EXPECT_EQ(shot->transform()->position(), gun->position());
  Steps(1);
  auto* body = shot->GetComponent<Rigidbody>();
  EXPECT_NEAR(body->velocity().magnitude(), 150, 0.01f);
  EXPECT_LT(Vector3::Angle(body->velocity(), aim), 0.01f);
  EXPECT_EQ(turret->Fire(), nullptr) << "the pool's only idle one is in flight";
  // It flies into the ground behind the player and comes back for another shot.
  for (int i = 0; i < 100 && shot->activeSelf(); ++i) Steps(1);
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_TRUE(turret->Fire());
}

TEST_F(MissileTest, AnEngineNetworkedShootersOwnCarIsNeverStruck) {
  Load();
  // Car B stands in the path of car A's missile, car B's body is its shooter's.
  SceneObject* carB = SceneObject::Find("CarB");
  carB->transform()->SetPosition(Vector3(0, 0.5f, 25));
  carB->AddComponent<CarController>();
  SceneObject* behind = Enemy(Vector3(0, 1.1f, 60));
  Steps(1);
  SceneObject* missile = Launcher("CarA")->Fire();
  ASSERT_TRUE(missile);
  missile->GetComponent<MissileExploder>()->controllerV3 = carB->GetComponent<CarController>();
  std::vector<MissileImpact> ends;
  int listener = MissileExploder::onImpact.AddListener([&](const MissileImpact& i) { ends.push_back(i); });
  for (int i = 0; i < 100 && missile->activeSelf(); ++i) Steps(1);
  MissileExploder::onImpact.RemoveListener(listener);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].struck, behind->transform()->parent()->gameObject()) << "it flew on through car B";
}

TEST_F(MissileTest, TheBlastPushesEachBodyWithinTenMetresOnce) {
  Load(R"(, {"name": "Near", "position": [3, 30, 0], "components": [{"$type": "Rigidbody", "useGravity": false}],
         "children": [{"name": "A", "components": [{"$type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
       {"name": "TwoShapes", "position": [-3, 30, 0], "components": [{"$type": "Rigidbody", "useGravity": false}],
         "children": [{"name": "A", "components": [{"$type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
                      {"name": "B", "components": [{"$type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
       {"name": "Far", "position": [0, 30, 10.5], "components": [{"$type": "Rigidbody", "useGravity": false},
         {"$type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
  SceneObject* missile = SceneObject::Create("Blast");
  missile->transform()->SetPosition(Vector3(0, 30, 0));
  auto* blast = missile->AddComponent<MissileExploder>();
  blast->ApplyForce();
  Steps(1);
  auto speed = [](const char* n) { return SceneObject::Find(n)->GetComponent<Rigidbody>()->velocity(); };
  // 4 N s on 1 kg, 3 m out of 10: 2.8 m/s, away from a centre 1 m lower.
  Vector3 near = speed("Near");
  EXPECT_NEAR(near.magnitude(), 2.8f, 0.01f);
  EXPECT_NEAR(near.x / near.y, 3.0f, 0.01f);
  EXPECT_NEAR(speed("TwoShapes").magnitude(), 2.8f, 0.01f) << "one push for a body of two shapes";
  EXPECT_EQ(speed("Far"), Vector3::zero());
}

TEST_F(MissileTest, MissileValuesThatCannotFlyFailTheLoadNamingTheObject) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"$type": "Homing", "drivespeed": -40})", "drivespeed must be a number of at least 0"},
      {R"({"$type": "Homing", "lag": -1})", "lag must be"},
      {R"({"$type": "MissileExploder", "lifetime": -6})", "lifetime must be"},
      {R"({"$type": "AIMissileShooter", "bulletVelocity": -150})", "bulletVelocity must be"},
      {R"({"$type": "TankSeeker", "m_MaxAttractionRadius": -6})", "m_MaxAttractionRadius must be"},
  };
  for (auto [component, why] : cases) {
    SCOPED_TRACE(component);
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(
        std::string(R"({"objects": [{"name": "Rocket", "components": [)") + component + "]}]}", "Broken", &err));
    EXPECT_NE(err.find("'Rocket'"), std::string::npos) << err;
    EXPECT_NE(err.find(why), std::string::npos) << err;
  }
}

TEST(TankSeekerTest, CarsPullTenAtThePickupTwoAtTheRimAndTheirPullsAdd) {
  TankSeeker seeker;
  seeker.m_MovementRateDifference = seeker.m_MaxMovementRate - seeker.m_MinMovementRate;
  seeker.m_SqrMaxAttractionRadius = seeker.m_MaxAttractionRadius * seeker.m_MaxAttractionRadius;
  TestWorld world;
  struct Case {
    std::vector<Vector3> cars;
    Vector3 pull;
  } cases[] = {
      {{{0.001f, 0, 0}}, {10, 0, 0}},
      {{{0, 0, 6}}, {0, 0, 2}},
      {{{0, 0, -6.01f}}, {0, 0, 0}},
      {{{3, 0, 0}, {-3, 0, 0}}, {0, 0, 0}},
      {{{3, 0, 0}, {0, 3, 0}}, {8, 8, 0}},
  };
  for (const Case& c : cases) {
    TankSeeker::matchCars.clear();
    for (Vector3 p : c.cars) {
      SceneObject* car = SceneObject::Create("Car");
      car->transform()->SetPosition(p);
      TankSeeker::matchCars.emplace_back(car->transform());
    }
    Vector3 v = seeker.Pull(Vector3::zero());
    EXPECT_NEAR(v.x, c.pull.x, 1e-3f);
    EXPECT_NEAR(v.y, c.pull.y, 1e-3f);
    EXPECT_NEAR(v.z, c.pull.z, 1e-3f);
  }
  TankSeeker::matchCars.clear();
}

}  // namespace
}  // namespace wv::test
