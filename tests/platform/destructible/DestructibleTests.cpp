// Destructible props: a strong hit breaks one into loose pieces that are
// cleared away later; weak hits and small damage leave it whole.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneObject.h"
#include "core/Text.h"
#include "destructible/Destructible.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// Gives each test its own world with physics installed, and a scene with a breakable crate and a
// ram to hit it.
class DestructibleTest : public ::testing::Test {
 protected:
  // The types must be registered before LoadCrate, whose scene names them by their "$type"
  // strings.
  DestructibleTest() {
    RegisterPhysicsTypes();
    RegisterDestructibleTypes();
    InstallPhysics(world.engine());
  }
  // A 30 kg crate on the ground (two pieces), and a 400 kg block `gap` metres
  // to its west, flying east at `speed`.
  void LoadCrate(float speed, float gap = 3) {
    // The ground's top is at y = 0. The ram has no gravity and its lower face is at 0.5 - 0.4 =
    // 0.1, so it flies level without touching the ground. `gap` runs from centre to centre; with
    // half a metre of each box in between, the default of 3 leaves 2 m free.
    ASSERT_TRUE(world.Load(Str(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"$type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Crate", "position": [0, 0.5, 0], "components": [
        {"$type": "Rigidbody", "mass": 30}, {"$type": "BoxCollider", "size": [1, 1, 1]},
        {"$type": "Destructible", "breakImpulse": 200, "pieces": ["Crate/Pieces/Left", "Crate/Pieces/Right"],
         "pieceLifetime": 2}],
       "children": [{"name": "Pieces", "active": false, "children": [
         {"name": "Left", "position": [-0.25, 0, 0], "components": [{"$type": "Rigidbody", "mass": 15},
                                                              {"$type": "BoxCollider", "size": [0.5, 1, 1]}]},
         {"name": "Right", "position": [0.25, 0, 0], "components": [{"$type": "Rigidbody", "mass": 15},
                                                              {"$type": "BoxCollider", "size": [0.5, 1, 1]}]}]}]},
      {"name": "Ram", "position": [)", -gap, R"(, 0.5, 0], "components": [
        {"$type": "Rigidbody", "mass": 400, "useGravity": false}, {"$type": "BoxCollider", "size": [1, 0.8, 0.8]}]}
    ]})")));
    // The ram gets its velocity only after the loaded scene has run one step.
    world.Step(1, 0.02);
    SceneObject::Find("Ram")->GetComponent<Rigidbody>()->SetVelocity(Vector3(speed, 0, 0));
  }
  void Steps(int n) { world.Step(n, 0.02); }
  TestWorld world;
};

TEST_F(DestructibleTest, OnlyAStrongHitBreaksItIntoPieces) {
  // In a hit without bounce the impulse is the reduced mass, 400 * 30 / 430 = 27.9 kg, times the
  // speed: about 14 at 0.5 m/s and 42 at 1.5, but 223 at 8, just over the breakImpulse of 200.
  struct Case {
    float speed;
    bool breaks;
  } cases[] = {{0.5f, false}, {1.5f, false}, {8, true}, {20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("ram at ", c.speed, " m/s"));
    LoadCrate(c.speed);
    // These are looked up before the hit, while the pieces can still be found under the crate.
    // They are Refs because the crate and later the pieces are destroyed during the test.
    Ref<SceneObject> crate = SceneObject::Find("Crate");
    Ref<SceneObject> left = crate->transform()->Find("Pieces/Left")->gameObject();
    Ref<SceneObject> right = crate->transform()->Find("Pieces/Right")->gameObject();
    // Time to travel 4 m, twice the free distance, plus 30 steps: about 430 steps at 0.5 m/s and
    // 55 at 8.
    Steps(int(4.0f / c.speed / 0.02f) + 30);
    if (!c.breaks) {
      ASSERT_TRUE(crate.get());
      EXPECT_TRUE(crate->activeInHierarchy());
      EXPECT_FALSE(crate->GetComponent<Destructible>()->broken());
      EXPECT_FALSE(left->activeInHierarchy());
      EXPECT_GT(crate->transform()->position().x, 0.05f) << "it was pushed, not broken";
      continue;
    }
    EXPECT_FALSE(crate.get()) << "the broken prop is removed";
    // At 8 m/s the hit comes after about 0.25 s of the 1.1 s stepped, so the 2 s pieceLifetime is
    // not over yet.
    ASSERT_TRUE(left.get());
    EXPECT_TRUE(left->activeInHierarchy());
    // A piece must be moved out of the crate when it breaks, or it would be removed together with
    // it.
    EXPECT_EQ(left->transform()->parent(), nullptr);
    EXPECT_GT(left->GetComponent<Rigidbody>()->velocity().magnitude() +
                  right->GetComponent<Rigidbody>()->velocity().magnitude(), 0.5f);
    // Cleared away after their lifetime, one after another.
    Steps(100);
    EXPECT_FALSE(left.get());
  }
}

TEST_F(DestructibleTest, DamageAddsUpUntilHealthRunsOut) {
  // The ram stands still 30 m away, so only ApplyDamage can break the crate.
  LoadCrate(0, 30);
  auto* prop = SceneObject::Find("Crate")->GetComponent<Destructible>();
  Ref<SceneObject> crate = prop->gameObject();
  Ref<SceneObject> left = crate->transform()->Find("Pieces/Left")->gameObject();
  prop->ApplyDamage(60);
  prop->ApplyDamage(30);
  Steps(1);
  ASSERT_TRUE(crate.get());
  // The scene sets no health, so the default of 100 applies: 100 - 60 - 30 = 10. The next 20
  // exceed what is left.
  EXPECT_FLOAT_EQ(prop->health, 10);
  EXPECT_FALSE(prop->broken());
  // Damage by name, as a scene binding or a remote call would send it.
  EXPECT_TRUE(prop->CallMethod("ApplyDamage", {Value(20.0)}));
  // The prop counts as broken at once, but its object is removed only in the step that follows, so
  // `prop` can still be read here.
  EXPECT_TRUE(prop->broken());
  Steps(1);
  EXPECT_FALSE(crate.get());
  ASSERT_TRUE(left.get());
  EXPECT_TRUE(left->activeInHierarchy());
}

// A bad piece list makes the whole scene load fail. "Loose" is not under the crate; "Crate/On" is,
// but it lacks "active": false and so starts switched on.
TEST_F(DestructibleTest, PiecesMustBeItsOwnSwitchedOffChildren) {
  struct Case {
    const char* what;
    const char* pieces;
    const char* error;
  } cases[] = {
      {"a piece elsewhere", R"(["Loose"])", "a piece lies outside the prop"},
      {"a piece already on", R"(["Crate/On"])", "switched on while the prop is whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(Str(R"({"objects": [{"name": "Loose"},
      {"name": "Crate", "components": [{"$type": "Destructible", "pieces": )", c.pieces, R"(}],
       "children": [{"name": "On"}]}]})"), "props.json", &err));
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_NE(err.find("object 'Crate'"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace wv::test
