/*
 * Each test here loads a small JSON scene, acts on a body through its Rigidbody or its transform,
 * advances the world by steps of 0.02 s and compares the result with figures worked out from the
 * scene's numbers. Pointers are fetched after the load, and an action is usually followed by a
 * step, because that is when velocity turns into position and changed settings are picked up. Most
 * scenes switch gravity off or keep bodies apart so that one effect can be measured alone. The
 * determinism test at the end builds its own world twice and compares the raw bits.
 */
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"
#include "core/StateHash.h"
#include "core/Time.h"
#include "physics/BoxCollider.h"
#include "physics/SphereCollider.h"

namespace wv::test {
namespace {

using RigidbodyTest = PhysicsTest;

// The box is 1 thick and centred at -0.5, so its top face lies at y = 0 and a unit box rests on it
// with its origin at 0.5. This is a bare object without the enclosing list, so a test that uses it
// has to add a comma before its own objects.
const char* kFloor = R"({"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
  "components": [{"$type": "BoxCollider", "size": [100, 1, 100]}, {"$type": "ContactLog"}]})";

// Takes a comma-separated run of JSON objects and adds no separators itself, so the caller must
// leave no comma at either end.
std::string Scene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

TEST_F(RigidbodyTest, FallsUnderGravityStepByStep) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Ball", "position": [0, 100, 0],
    "components": [{"$type": "Rigidbody"}, {"$type": "SphereCollider"}]})")));
  auto* rb = Get<Rigidbody>("Ball");
  // Fifty steps of 0.02 s make one second, which is why the expected speed is g itself.
  Steps(50);
  // Each step adds g * dt to the speed, then moves by the new speed.
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  // The distances of the steps add up to g * dt * dt * (1 + 2 + ... + 50) = 0.003924 * 1275, about
  // 5.003 m. The continuous formula g * t * t / 2 gives 4.905 m, and the tolerance is tight enough
  // to tell the two apart.
  EXPECT_NEAR(Obj("Ball")->transform()->position().y, 100.0f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-2f);
}

// One step of (10, 0, 0) on a 2 kg body in each mode.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
  // With mass 2 and dt 0.02 the four rules give 0.1, 0.2, 5 and 10 m/s. All four differ, so a mode
  // that wrongly used or skipped the mass or the time step would show.
  struct Case {
    ForceMode mode;
    float expected;
  } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
               {ForceMode::Acceleration, 10.0f * 0.02f},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Box", "components": [{"$type": "Rigidbody", "mass": 2,
    "useGravity": false, "angularDrag": 0}, {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("Box");
  for (const Case& c : cases) {
    // One body serves all the cases, so the speed left by the previous mode has to be cleared
    // first.
    rb->SetVelocity({0, 0, 0});
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
  }
}

TEST_F(RigidbodyTest, DragSetsTheTopSpeedOfAConstantForce) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Box", "components": [{"$type": "Rigidbody", "mass": 4,
    "drag": 0.5, "useGravity": false}, {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("Box");
  // A force lasts for one step, so it is added again before each. Every step shrinks the gap to
  // the top speed by a factor of 1.01, and after 1000 steps about 0.0005 of the 10.1 m/s is still
  // missing, which is within the tolerance.
  for (int i = 0; i < 1000; ++i) {
    rb->AddForce({20, 0, 0});
    Steps(1);
  }
  // Drag comes off before the step's push: F * (1 + drag * dt) = m * drag * v.
  EXPECT_NEAR(rb->velocity().x, 20.0f * (1 + 0.5f * 0.02f) / (4 * 0.5f), 1e-3f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMoveOrTurn) {
  // The scene gives the constraints once as a number and once by name, so both spellings are
  // exercised.
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Box", "components": [{"$type": "Rigidbody", "useGravity": false,
    "constraints": 2}, {"$type": "BoxCollider"}]},
    {"name": "Spinner", "position": [5, 0, 0], "components": [{"$type": "Rigidbody", "useGravity": false,
    "constraints": "FreezeRotation"}, {"$type": "BoxCollider"}]})")));
  auto* box = Get<Rigidbody>("Box");
  // The same 5 m/s goes to a held axis and a free one. Ten steps cover 5 * 0.2 = 1 m in y while x
  // has to stay at exactly 0, which shows that the push arrived and that one axis alone was held.
  box->AddForce({5, 5, 0}, ForceMode::VelocityChange);
  auto* spinner = Get<Rigidbody>("Spinner");
  spinner->AddTorque({0, 100, 0}, ForceMode::Impulse);
  Steps(10);
  EXPECT_FLOAT_EQ(Obj("Box")->transform()->position().x, 0.0f);
  EXPECT_NEAR(Obj("Box")->transform()->position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(spinner->angularVelocity().magnitude(), 0.0f, 1e-6f);
  EXPECT_TRUE(Quaternion::Angle(Obj("Spinner")->transform()->rotation(), Quaternion::identity()) < 1e-3f);
}

TEST_F(RigidbodyTest, AngularVelocityIsCappedAtItsMaximum) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Box", "components": [{"$type": "Rigidbody", "useGravity": false,
    "maxAngularVelocity": 3, "angularDrag": 0}, {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("Box");
  // The impulse is meant to go far past the limit of 3. Angular drag is 0 in the scene, so nothing
  // slows the spin afterwards and it must sit at the limit after stepping, not just below it.
  rb->AddTorque({0, 1000, 0}, ForceMode::Impulse);
  Steps(2);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 3.0f, 1e-3f);
}

// Strength 100 (impulse), radius 10: the push falls linearly with distance.
TEST_F(RigidbodyTest, ExplosionImpulseFallsLinearlyWithDistance) {
  // The list covers the centre itself, a point just inside the edge, the edge and a point beyond
  // it. At 2.5 the mass of 2 gives 100 * 0.75 / 2 = 37.5 m/s, at 9.9 it gives 0.5, and from 10
  // outwards nothing.
  const float distances[] = {0.0f, 2.5f, 5.0f, 7.5f, 9.9f, 10.0f, 12.0f};
  std::string objects;
  for (size_t i = 0; i < std::size(distances); ++i) {
    if (i) objects += ",";
    // Spread along the ring so that no two bodies touch.
    float a = static_cast<float>(i) * 0.9f;
    // std::to_string writes six decimals, so a body meant for distance 10 may land a hair inside
    // the radius. The push it would then get is far below the tolerance used later.
    objects += R"({"name": "B)" + std::to_string(i) + R"(", "position": [)" + std::to_string(std::sin(a) * distances[i]) +
               ", 0, " + std::to_string(std::cos(a) * distances[i]) +
               R"(], "components": [{"$type": "Rigidbody", "mass": 2, "useGravity": false},
                 {"$type": "SphereCollider", "radius": 0.1}]})";
  }
  ASSERT_TRUE(world.Load(Scene(objects)));
  for (size_t i = 0; i < std::size(distances); ++i) {
    auto* rb = Get<Rigidbody>("B" + std::to_string(i));
    // No step follows before the velocity is read: an impulse has to show in the velocity as soon
    // as the call returns.
    rb->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    float expected = distances[i] < 10 ? 100 * (1 - distances[i] / 10) / 2 : 0;
    EXPECT_NEAR(rb->velocity().magnitude(), expected, 1e-3f) << "distance " << distances[i];
    // The body at the centre has no direction to be thrown in, and those at or past the radius are
    // not pushed, so the direction is checked just for the bodies in between.
    if (distances[i] > 0 && distances[i] < 10) {
      // Straight away from the centre.
      Vector3 away = Obj("B" + std::to_string(i))->transform()->position().normalized();
      EXPECT_NEAR(Vector3::Dot(rb->velocity().normalized(), away), 1.0f, 1e-4f);
    }
  }
}

TEST_F(RigidbodyTest, ExplosionUpwardModifierLiftsWhatItThrows) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "B", "position": [4, 0, 0], "components": [{"$type": "Rigidbody",
    "useGravity": false}, {"$type": "SphereCollider", "radius": 0.1}]})")));
  auto* rb = Get<Rigidbody>("B");
  rb->AddExplosionForce(10, {0, 0, 0}, 0, 4, ForceMode::VelocityChange);
  // Radius 0: full strength; the centre seen 4 below tilts the push 45 degrees up.
  EXPECT_NEAR(rb->velocity().magnitude(), 10.0f, 1e-4f);
  // The body is 4 out in x and the centre counts as 4 lower, so the push runs along (4, 4, 0) and
  // both parts come to about 7.07 m/s.
  EXPECT_NEAR(rb->velocity().x, rb->velocity().y, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresGravityAndForcesAndFollowsItsTransform) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "K", "position": [0, 5, 0], "components": [{"$type": "Rigidbody",
    "isKinematic": true}, {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("K");
  // Were this kept and applied later, the body would move during the next 20 steps, and the exact
  // comparison of its position would catch it.
  rb->AddForce({0, 1000, 0}, ForceMode::Impulse);
  Steps(20);
  EXPECT_EQ(Obj("K")->transform()->position(), Vector3(0, 5, 0));
  Obj("K")->transform()->SetPosition({3, 5, 0});
  // The step hands the new transform position to the body. Both sides are then compared, since the
  // body could also have written its old position back over the transform.
  Steps(1);
  EXPECT_EQ(rb->position(), Vector3(3, 5, 0));
  EXPECT_EQ(Obj("K")->transform()->position(), Vector3(3, 5, 0));
}

TEST_F(RigidbodyTest, SwitchingToKinematicFreezesTheBodyAndBackLetsItFallAgain) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "B", "position": [0, 50, 0], "components": [{"$type": "Rigidbody"},
    {"$type": "SphereCollider"}]})")));
  auto* rb = Get<Rigidbody>("B");
  Steps(20);
  rb->isKinematic = true;
  // The flag is a plain field, so one step is run for the world to act on it before the resting
  // height is taken.
  Steps(1);
  float held = Obj("B")->transform()->position().y;
  Steps(30);
  EXPECT_EQ(Obj("B")->transform()->position().y, held);
  EXPECT_EQ(rb->velocity(), Vector3());
  rb->isKinematic = false;
  Steps(10);
  // Ten steps from rest give -1.962 m/s. Had the speed from the first 20 steps survived the
  // switch, this would be about -5.9.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);  // from rest again
  EXPECT_LT(Obj("B")->transform()->position().y, held);
}

TEST_F(RigidbodyTest, KinematicMovePositionSweepsAndPushesADynamicBody) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Pusher", "position": [-3, 0.5, 0], "components": [{"$type": "Rigidbody", "isKinematic": true},
      {"$type": "BoxCollider"}]},
    {"name": "Crate", "position": [0, 0.5, 0], "components": [{"$type": "Rigidbody", "mass": 10},
      {"$type": "BoxCollider", "material": {"friction": 0.2}}]})")));
  auto* pusher = Get<Rigidbody>("Pusher");
  // Lets the crate settle on the floor first, so that its starting x is that of a resting body.
  Steps(10);
  float crateStart = Obj("Crate")->transform()->position().x;
  for (int i = 0; i < 60; ++i) {
    // Each target is measured from where the body is now, so the total of 60 * 0.1 = 6 m, from -3
    // to 3, comes out right only if every move is completed within its step.
    pusher->MovePosition(pusher->position() + Vector3(0.1f, 0, 0));  // 5 m/s
    Steps(1);
  }
  EXPECT_NEAR(Obj("Pusher")->transform()->position().x, 3.0f, 1e-3f);
  EXPECT_GT(Obj("Crate")->transform()->position().x, crateStart + 1.5f);
  // The crate has to gain speed from the contact as well as change place; being merely shifted out
  // of the pusher's way would not give it any.
  EXPECT_GT(Get<Rigidbody>("Crate")->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, MovingTheTransformOfADynamicBodyTeleportsItAndKeepsItsVelocity) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "B", "components": [{"$type": "Rigidbody", "useGravity": false},
    {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("B");
  rb->SetVelocity({1, 0, 0});
  Steps(1);
  Obj("B")->transform()->SetPosition({50, 0, 0});
  Steps(1);
  // The step moves the body on from its new place: 50 + 1 * 0.02. The 0.02 m covered before the
  // teleport is overwritten and does not count.
  EXPECT_NEAR(Obj("B")->transform()->position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersOrIsSet) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Auto", "components": [{"$type": "Rigidbody", "useGravity": false}],
    "children": [
      {"name": "Big", "position": [0, 0, 0], "components": [{"$type": "BoxCollider", "size": [2, 2, 2]}]},
      {"name": "Small", "position": [3, 0, 0], "components": [{"$type": "BoxCollider", "size": [1, 1, 1]}]}]},
    {"name": "Set", "position": [20, 0, 0], "components": [{"$type": "Rigidbody", "useGravity": false,
      "automaticCenterOfMass": false, "centerOfMass": [0, -1, 0]}, {"$type": "BoxCollider"}]})")));
  // Volumes 8 and 1: (0 * 8 + 3 * 1) / 9.
  EXPECT_NEAR(Get<Rigidbody>("Auto")->worldCenterOfMass().x, 3.0f / 9.0f, 1e-4f);
  // The parent of the first tree has no collider of its own, so its centre comes from the
  // children; here the given offset replaces the one the box would yield.
  EXPECT_NEAR(Get<Rigidbody>("Set")->worldCenterOfMass().y, -1.0f, 1e-5f);
  // A push through the centre of mass does not turn the body; one beside it does.
  auto* set = Get<Rigidbody>("Set");
  // Positions for AddForceAtPosition are in world space. The body stands at x = 20 with its centre
  // 1 below, so (20, -1, 0) is exactly the centre of mass.
  set->AddForceAtPosition({0, 0, 10}, {20, -1, 0}, ForceMode::Impulse);
  EXPECT_NEAR(set->angularVelocity().magnitude(), 0.0f, 1e-5f);
  // One metre to the side, the same impulse has a lever arm of 1 and turns the body about the y
  // axis.
  set->AddForceAtPosition({0, 0, 10}, {21, -1, 0}, ForceMode::Impulse);
  EXPECT_GT(set->angularVelocity().magnitude(), 0.1f);
  // Changing it later moves it.
  set->SetCenterOfMass({0, 0.5f, 0});
  Steps(1);
  // The offset is taken from the transform because the two pushes have set the body moving. It
  // turns about y alone, which leaves the height of the centre above the origin unchanged.
  EXPECT_NEAR(set->worldCenterOfMass().y - Obj("Set")->transform()->position().y, 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBodyThatMovesTheWholeTree) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Cart", "position": [0, 3, 0], "components": [{"$type": "Rigidbody", "mass": 10}],
     "children": [
       {"name": "Left", "position": [-1, 0, 0], "components": [{"$type": "BoxCollider"}]},
       {"name": "Right", "position": [1, 0, 0], "components": [{"$type": "BoxCollider"}]}]})")));
  // Three seconds leave ample time: the 2.5 m drop takes about 0.7 s, and the rest is for
  // settling.
  Steps(150);
  // It rests on both child boxes: its origin half a box above the floor, level.
  EXPECT_NEAR(Obj("Cart")->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(Obj("Cart/Left")->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(Quaternion::Angle(Obj("Cart")->transform()->rotation(), Quaternion::identity()), 1.0f);
  // The collider sits on a child without a Rigidbody, and has to report the one on its parent as
  // its owner.
  EXPECT_EQ(Get<Collider>("Cart/Left")->attachedRigidbody(), Get<Rigidbody>("Cart"));
  // The floor touched both boxes, as two pairs.
  auto* log = Get<ContactLog>("Floor");
  // Entries carry the child's name, not the cart's. A count of exactly 1 also means that neither
  // box lost the floor and touched it again while settling.
  EXPECT_EQ(log->Count("Enter:Left"), 1);
  EXPECT_EQ(log->Count("Enter:Right"), 1);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakesUp) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Box", "position": [0, 0.6, 0], "components": [{"$type": "Rigidbody"}, {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("Box");
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  // Over five steps gravity takes little from the 5 m/s: the box rises about 0.44 m from its rest
  // height of 0.5, well past the limit checked. A body still asleep would stay at 0.5.
  rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_GT(Obj("Box")->transform()->position().y, 0.8f);
}

TEST_F(RigidbodyTest, DeactivatedBodyLeavesTheWorldAndComesBackWithItsVelocity) {
  ASSERT_TRUE(world.Load(Scene(R"({"name": "B", "components": [{"$type": "Rigidbody", "useGravity": false},
    {"$type": "BoxCollider"}]})")));
  auto* rb = Get<Rigidbody>("B");
  rb->SetVelocity({2, 0, 0});
  Steps(1);
  Obj("B")->SetActive(false);
  // Obj no longer finds the object once it is inactive, so the test has to reach it another way
  // from here on.
  EXPECT_FALSE(Obj("B") != nullptr);
  Steps(10);
  SceneObject* b = nullptr;
  // The final argument makes the walk include inactive objects. The lambda keeps the last one
  // visited, which is enough because the scene holds a single object.
  world.engine().ForEachObject([&](SceneObject* o) { b = o; }, true);
  EXPECT_NEAR(b->transform()->position().x, 0.04f, 1e-4f);  // it did not move while away
  b->SetActive(true);
  // The collider must be back as soon as the object is activated, before any step runs.
  EXPECT_TRUE(b->GetComponent<Collider>()->inWorld());
  Steps(1);
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().x, 2.0f, 1e-5f);
  EXPECT_NEAR(b->transform()->position().x, 0.08f, 1e-4f);
}

// A shape whose size a scene file gives as zero, negative, not finite or near the float
// limit fails the load, naming the file, object, component and field; nothing of the
// scene stays, so no ground silently goes missing.
TEST_F(RigidbodyTest, ShapeSizesInSceneFilesMustBeUsableLengths) {
  // Each case pairs the JSON of one component with the part of the error that names the field and
  // echoes the value. The echo has its own number format: 3e38 comes back as 3e+38 and 1e9 as
  // 1000000000.
  struct Case {
    const char* component;
    const char* field;
  } cases[] = {
      {R"({"$type": "BoxCollider", "size": [0, 1, 1]})", "field 'size': (0, 1, 1) needs every axis above 0"},
      {R"({"$type": "BoxCollider", "size": [10, -1, 10]})", "field 'size': (10, -1, 10) needs every axis above 0"},
      {R"({"$type": "BoxCollider", "size": [3e38, 1, 1]})", "field 'size': (3e+38, 1, 1) needs every axis"},
      {R"({"$type": "BoxCollider", "size": ["Infinity", 1, 1]})", "field 'size': (Infinity, 1, 1)"},
      {R"({"$type": "BoxCollider", "center": [0, 1e9, 0]})", "field 'center': (0, 1000000000, 0) needs every axis within"},
      {R"({"$type": "SphereCollider", "radius": -1})", "field 'radius': -1 is not a length above 0"},
      {R"({"$type": "CapsuleCollider", "height": "NaN"})", "field 'height': NaN is not a length from 0"},
      {R"({"$type": "MeshCollider", "shape": "Bowl", "radius": -50})", "field 'radius': -50 is not a length above 0"},
      {R"({"$type": "WheelCollider", "suspensionDistance": -0.3})", "field 'suspensionDistance': -0.3 is not a length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    std::string err;
    // The valid object comes first in the list, ahead of the broken one, so a loader that kept
    // what it had already built would leave it behind for the lookup at the end of the loop.
    EXPECT_FALSE(world.engine().LoadSceneFromJson(
        Scene(std::string(R"({"name": "Keep"}, {"name": "Ground", "components": [)") + c.component + "]}"), "Bad",
        &err));
    EXPECT_NE(err.find("Bad: object 'Ground': component '"), std::string::npos) << err;
    EXPECT_NE(err.find(c.field), std::string::npos) << err;
    EXPECT_FALSE(SceneObject::Find("Keep"));
  }
}

// Bad shapes and values are refused with a line that names the object, and
// the rest of the world goes on unharmed. (Scene files with bad sizes fail to
// load at all; the sizes here are set from code.)
TEST_F(RigidbodyTest, DegenerateInputIsRefusedWithALogLineAndDoesNotPoisonTheWorld) {
  struct Case {
    const char* object;
    const char* logFragment;
  } cases[] = {
      {R"({"name": "Flat", "components": [{"$type": "BoxCollider"}]})",
       "BoxCollider on 'Flat' is left out of the world: its size"},
      {R"({"name": "Dot", "components": [{"$type": "SphereCollider"}]})",
       "SphereCollider on 'Dot' is left out of the world: its radius -1"},
      {R"({"name": "Squashed", "scale": [1, 0, 1], "components": [{"$type": "BoxCollider"}]})",
       "BoxCollider on 'Squashed' is left out of the world: its scaled size"},
      {R"({"name": "Empty", "components": [{"$type": "MeshCollider"}]})",
       "MeshCollider on 'Empty' is left out of the world: it has no mesh"},
      {R"({"name": "Line", "components": [{"$type": "MeshCollider", "shape": "Plane", "size": [0, 1, 5]}]})",
       "MeshCollider on 'Line' is left out of the world: its mesh is unusable: every triangle has zero area"},
      {R"({"name": "Weightless", "components": [{"$type": "Rigidbody", "mass": 0}, {"$type": "BoxCollider"}]})",
       "the Rigidbody on 'Weightless' has mass 0"},
      {R"({"name": "Pill", "components": [{"$type": "CapsuleCollider", "direction": 5}]})",
       "CapsuleCollider on 'Pill' is left out of the world: its direction 5"},
  };
  // The ball stands at z = 30, away from the faulty objects around the origin, so it falls without
  // touching anything and its speed shows whether they disturbed the simulation.
  std::string objects = R"({"name": "Ball", "position": [0, 10, 30], "components": [{"$type": "Rigidbody"},
    {"$type": "SphereCollider"}]})";
  for (const Case& c : cases) objects += std::string(",") + c.object;
  ASSERT_TRUE(world.Load(Scene(objects)));
  // Both sizes are changed before the first step, which is when the colliders are expected to be
  // judged and left out.
  Get<BoxCollider>("Flat")->size = {0, 1, 1};
  Get<SphereCollider>("Dot")->radius = -1;
  Steps(1);
  for (const Case& c : cases) EXPECT_TRUE(world.log().Contains(c.logFragment)) << c.logFragment;
  EXPECT_FALSE(Get<Collider>("Flat")->inWorld());
  EXPECT_FALSE(Get<Collider>("Empty")->inWorld());

  // A pose that is not a number is refused too, and the body keeps its last one.
  auto* ballTransform = Obj("Ball")->transform();
  ballTransform->SetPosition({std::nanf(""), 0, 0});
  Steps(1);
  EXPECT_TRUE(world.log().Contains("Rigidbody on 'Ball' was given a pose that is not finite"));
  // The log line is checked without a step in between, so the refusal has to happen inside the
  // call.
  Get<Rigidbody>("Ball")->AddForce({std::nanf(""), 0, 0});
  EXPECT_TRUE(world.log().Contains("a force on the Rigidbody on 'Ball' is not a finite vector"));
  // A finite position makes the body usable again. Only the place is reset: the speed gathered so
  // far has to survive both refusals, as the final check counts every step since the load.
  ballTransform->SetPosition({0, 10, 30});
  Steps(25);
  Vector3 p = ballTransform->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(p.y, 10.0f);
  // It fell freely through all 27 steps.
  EXPECT_NEAR(Get<Rigidbody>("Ball")->velocity().y, -9.81f * 27 * 0.02f, 1e-3f);
}

// Two runs of the same scene end bit for bit alike.
std::vector<float> RunPile(uint64_t& hash) {
  std::vector<float> state;
  // The test that calls this does not use the physics fixture, so the types are registered and the
  // physics installed here, before the scene is loaded.
  RegisterPhysicsTypes();
  RegisterFixtureTypes();
  // The world is local and ends with the function, so the second run starts from a newly built
  // one.
  TestWorld w(FixtureOptions());
  InstallPhysics(w.engine());
  std::string objects = kFloor;
  // The boxes are staggered and turned so that they come down on one another and produce many
  // contacts. Box 5, for example, starts at (1.4, 6.5, 0.4) turned by 85 degrees.
  for (int i = 0; i < 12; ++i)
    objects += R"(,{"name": "Box)" + std::to_string(i) + R"(", "position": [)" + std::to_string((i % 3) * 0.7f) +
               ", " + std::to_string(1 + i * 1.1f) + ", " + std::to_string((i % 2) * 0.4f) +
               R"(], "rotation": [0, )" + std::to_string(i * 17) +
               R"(, 0], "components": [{"$type": "Rigidbody"}, {"$type": "BoxCollider"}]})";
  objects += R"(,{"template": "TestCar", "position": [6, 1, 0]})";
  // ASSERT_TRUE cannot be used here, because it returns without a value and this function has to
  // return a vector.
  EXPECT_TRUE(w.Load(Scene(objects)));
  SceneObject::Find("Car")->GetComponentInChildren<Rigidbody>()->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  w.Step(150, 0.02);
  // Adds seven floats per object in the order of the walk, so a change in that order between the
  // runs would also count as a difference.
  w.engine().ForEachObject([&](SceneObject* o) {
    Vector3 p = o->transform()->position();
    Quaternion q = o->transform()->rotation();
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  });
  Rigidbody* car = SceneObject::Find("Car")->GetComponent<Rigidbody>();
  Vector3 v = car->velocity(), w2 = car->angularVelocity();
  state.insert(state.end(), {v.x, v.y, v.z, w2.x, w2.y, w2.z});
  hash = StateHash(w.engine());
  return state;
}

TEST(PhysicsDeterminism, SameSceneSteppedTwiceEndsInTheSameStateBitForBit) {
  uint64_t hashA = 0, hashB = 0;
  std::vector<float> a = RunPile(hashA);
  std::vector<float> b = RunPile(hashB);
  EXPECT_EQ(hashA, hashB);
  // This has to stop the test on failure, since the memcmp below reads as many floats from b as a
  // holds.
  ASSERT_EQ(a.size(), b.size());
  // Guards against two runs that agree because they recorded next to nothing; the floor and the
  // twelve boxes alone give 13 * 7 = 91 floats.
  ASSERT_GT(a.size(), 50u);
  // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and a NaN
  // matches only the same bits.
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

}  // namespace
}  // namespace wv::test
