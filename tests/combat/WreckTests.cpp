// The wreck effect (full and online), its clean-up timers, the ramming values
// and the wrecking volume.
#include <gtest/gtest.h>

#include <string>

#include "combat/CombatModule.h"
#include "combat/Destroyer.h"
#include "combat/ExplosionController.h"
#include "combat/PlayerDamage.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "destructible/Destructible.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// Component types are registered before a test loads its scene, because the scenes name their
// components by $type. Each test gets a new fixture and so its own world.
class CombatTest : public ::testing::Test {
 protected:
  CombatTest() {
    RegisterPhysicsTypes();
    RegisterDestructibleTypes();
    RegisterCombatTypes();
    InstallPhysics(world.engine());
  }
  // With steps of 0.02 s, RunTo can pass its target by up to one step; the time checks below leave
  // room for that.
  void Steps(int n) { world.Step(n, 0.02); }
  // Physics steps until game time reaches `t`.
  void RunTo(float t) {
    while (Now() < t) Steps(1);
  }
  float Now() { return world.engine().time().time; }
  TestWorld world;
};

// A wreck of three debris pieces (2, 4 and 8 kg) 1 m above the effect's
// centre, flames, and two parts of the car's look.
const char* kWreck = R"({"objects": [
  {"name": "Car", "position": [0, 1, 0], "children": [
    {"name": "Armour"}, {"name": "Lights"},
    {"name": "Wreck", "components": [{"$type": "ExplosionController",
      "partsToDeactive": ["Car/Armour", "Car/Lights"],
      "partsToExplode": ["Car/Wreck/P0", "Car/Wreck/P1", "Car/Wreck/P2"], "particle": "Car/Wreck/Fire"}],
     "children": [
      {"name": "Fire", "active": false},
      {"name": "P0", "active": false, "position": [0, 1, 0], "components": [{"$type": "Rigidbody", "mass": 2},
                                                   {"$type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]},
      {"name": "P1", "active": false, "position": [1, 1, 0], "components": [{"$type": "Rigidbody", "mass": 4},
                                                   {"$type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]},
      {"name": "P2", "active": false, "position": [-1, 1, 0], "components": [{"$type": "Rigidbody", "mass": 8},
                                                   {"$type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]}]}]}
]})";

TEST_F(CombatTest, WreckEffectsThrowTheDebrisHideTheCarAndClearUpOnTime) {
  struct Case {
    const char* call;
    float perKg;     // blast strength per kilogram
    bool hidesCar;
    float clearAt;   // seconds until the clean-up runs
  } cases[] = {{"Explode", 15, true, 10}, {"ExplodeButNotParent", 25, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(world.Load(kWreck));
    SceneObject* wreck = SceneObject::Find("Car/Wreck");
    auto* fx = wreck->GetComponent<ExplosionController>();
    // References are taken while the pieces are still children: the effect detaches them, so these
    // paths stop working. They also tell later whether an object still exists.
    auto child = [&](const char* n) { return Ref<SceneObject>(wreck->transform()->Find(n)->gameObject()); };
    Ref<SceneObject> fire = child("Fire");
    Ref<SceneObject> pieces[3] = {child("P0"), child("P1"), child("P2")};
    // Both cases run in one world, so times count from here, not from zero.
    float start = Now();
    ASSERT_TRUE(fx->CallMethod(c.call, {}));
    EXPECT_TRUE(fire->activeInHierarchy());
    EXPECT_EQ(fire->transform()->parent(), nullptr);
    EXPECT_EQ(SceneObject::Find("Car/Armour") == nullptr, c.hidesCar);
    EXPECT_EQ(SceneObject::Find("Car/Lights") == nullptr, c.hidesCar);
    Vector3 centre(0, 1, 0);
    Vector3 before[3];
    // Read before the step, because the blast fades with the distance at this moment. One step
    // later P0 would be about 0.28 m farther off and its expected kick about 0.2 m/s too low, most
    // of the 0.25 tolerance.
    for (int i = 0; i < 3; ++i) before[i] = pieces[i]->transform()->position();
    Steps(1);
    for (int i = 0; i < 3; ++i) {
      Ref<SceneObject>& p = pieces[i];
      ASSERT_TRUE(p.get());
      EXPECT_TRUE(p->activeInHierarchy());
      EXPECT_EQ(p->transform()->parent(), nullptr);
      // An impulse of mass x perKg gives every piece the same kick whatever its
      // mass, falling off with its distance over the 20 m radius.
      float kick = c.perKg * (1 - (before[i] - centre).magnitude() / 20);
      // With Explode, P0 is 1 m from the centre and should reach 15 x (1 - 1/20) = 14.25 m/s; P1,
      // 1.41 m away, about 13.9.
      Vector3 v = p->GetComponent<Rigidbody>()->velocity();
      EXPECT_NEAR(v.magnitude(), kick, 0.25f) << p->name();  // one step of gravity
      // P1 and P2 sit 1 m up and 1 m to the side, so a straight push would put only 0.71 of their
      // speed upwards; P0 is right above the centre and would pass without the modifier.
      EXPECT_GT(v.y, 0.9f * v.magnitude()) << "the upward modifier throws it up";
    }
    // Nothing goes before the clean-up; then the flames go 0.1 s later and
    // piece i goes i x 0.5 s later.
    RunTo(start + c.clearAt - 0.05f);
    EXPECT_TRUE(fire.get() && fire->activeInHierarchy());
    for (auto& p : pieces) EXPECT_TRUE(p.get() && p->activeInHierarchy());
    RunTo(start + c.clearAt + 0.05f);
    ASSERT_TRUE(fire.get());
    EXPECT_FALSE(fire->activeInHierarchy());
    EXPECT_FALSE(pieces[0].get());
    // P1 is hidden at the clean-up but exists until its own delay ends; P0 has a delay of 0 and is
    // already gone.
    ASSERT_TRUE(pieces[1].get());
    EXPECT_FALSE(pieces[1]->activeInHierarchy());
    RunTo(start + c.clearAt + 0.15f);
    EXPECT_FALSE(fire.get());
    // P1 is due at 0.5 s, so the checks at 0.46 and 0.54 s stand two steps to either side.
    RunTo(start + c.clearAt + 0.46f);
    EXPECT_TRUE(pieces[1].get());
    RunTo(start + c.clearAt + 0.54f);
    EXPECT_FALSE(pieces[1].get());
    EXPECT_TRUE(pieces[2].get());
    RunTo(start + c.clearAt + 1.04f);
    EXPECT_FALSE(pieces[2].get());
  }
}

TEST_F(CombatTest, TheRammingValuesComeFromTheCarCreatedLast) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "First", "components": [{"$type": "PlayerDamage", "damage": 25}]},
    {"name": "Second", "components": [{"$type": "PlayerDamage", "damage": 40}]}]})"));
  ASSERT_TRUE(PlayerDamage::instance);
  EXPECT_FLOAT_EQ(PlayerDamage::instance->damage, 40);
  EXPECT_FLOAT_EQ(PlayerDamage::instance->hitDamage, 5);
  // First is still in the scene, so the null below shows that the values do not fall back to an
  // older car.
  Destroy(SceneObject::Find("Second"));
  Steps(1);
  EXPECT_EQ(PlayerDamage::instance, nullptr) << "no values of a car that is gone";
}

// The volume spans y = -2 to 2 and both boxes drop into it, 0.5 m apart. The crate's breakImpulse
// of 1e9 keeps an ordinary knock from explaining its loss.
TEST_F(CombatTest, AWreckingVolumeBreaksPropsAndNothingElse) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Wrecker", "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                       {"$type": "Destroyer"}]},
    {"name": "Crate", "position": [0, 8, 0], "components": [{"$type": "Rigidbody", "mass": 30},
       {"$type": "BoxCollider", "size": [1, 1, 1]}, {"$type": "Destructible", "health": 400, "breakImpulse": 1e9}]},
    {"name": "Plain", "position": [1.5, 8, 0], "components": [{"$type": "Rigidbody", "mass": 30},
       {"$type": "BoxCollider", "size": [1, 1, 1]}]}]})"));
  Ref<SceneObject> crate = SceneObject::Find("Crate");
  Ref<SceneObject> plain = SceneObject::Find("Plain");
  // Two seconds of free fall cover about 19.6 m under normal gravity, enough to carry a box from y
  // = 8 well below the volume.
  Steps(100);  // both fall through the volume
  EXPECT_FALSE(crate.get()) << "the prop was wrecked outright";
  ASSERT_TRUE(plain.get());
  EXPECT_TRUE(plain->activeInHierarchy());
  EXPECT_LT(plain->transform()->position().y, -2) << "the plain body fell on through";
}

}  // namespace
}  // namespace wv::test
