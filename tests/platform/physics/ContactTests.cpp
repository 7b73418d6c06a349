/*
 * Drops, slides, moves and removes bodies in small JSON scenes and checks the collision and
 * trigger callbacks that follow, along with the resulting positions and speeds. Each test loads a
 * scene, runs a fixed number of 0.02 s steps, then reads the ContactLog components or the bodies
 * themselves. The step counts come from free fall, so a change to a start height or to gravity has
 * to be matched there. Several checks rely on a callback arriving during a call such as SetActive,
 * before the next step runs.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "physics/Physics.h"

namespace wv::test {
namespace {

using ContactTest = PhysicsTest;

const char* kFloor = R"({"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
  "components": [{"$type": "BoxCollider", "size": [100, 1, 100]}, {"$type": "ContactLog"}]})";

// `extra` is spliced in between the position and the components, so it must begin with its own
// comma, as in `, "layer": "Ghost"`. The name goes in unescaped and must not hold quotes or
// backslashes.
std::string Ball(const std::string& name, Vector3 p, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
         std::to_string(p.z) + "]" + extra +
         R"(, "components": [{"$type": "Rigidbody"}, {"$type": "SphereCollider"}, {"$type": "ContactLog"}]})";
}

// Adds no separators: callers put the commas between objects themselves.
std::string Scene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

// Searches by bare name rather than by path. The walk does not stop at a match, so with duplicate
// names the last one visited wins, and null means no visited object had the name.
SceneObject* FindAny(TestWorld& w, const std::string& name) {
  SceneObject* found = nullptr;
  w.engine().ForEachObject([&](SceneObject* o) { if (o->name() == name) found = o; }, true);
  return found;
}

// A 5 m fall takes sqrt(2 * 5 / 9.81) = 1.01 s, about 51 steps, so 70 steps leave some 19 steps of
// resting contact to check after the landing.
TEST_F(ContactTest, ImpactReportsEnterWithTheImpactSpeedThenStaysThenExits) {
  // Two balls drop 5 m (bottom at 5, floor top at 0) and land in the same step.
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + "," + Ball("A", {-3, 5.5f, 0}) + "," + Ball("B", {3, 5.5f, 0}))));
  auto* a = Get<ContactLog>("A");
  Steps(70);
  // Points into the log's own vector. A later callback may reallocate it, so `enter` is read only
  // before the next step runs.
  const ContactLog::Entry* enter = a->First("Enter:Floor");
  ASSERT_NE(enter, nullptr);
  // Seen from the ball: the floor comes up at the speed of the fall, sqrt(2 g h).
  EXPECT_NEAR(enter->relativeVelocity.y, std::sqrt(2 * 9.81f * 5), 0.3f);
  EXPECT_NEAR(enter->relativeVelocity.x, 0.0f, 1e-4f);
  ASSERT_FALSE(enter->contacts.empty());
  const ContactPoint& cp = enter->contacts[0];
  // At 9.9 m/s the ball covers about 0.2 m in one step, so the point may lie that far from the
  // surface; hence the wide tolerance.
  EXPECT_NEAR(cp.point.y, 0.0f, 0.25f);
  EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  EXPECT_EQ(cp.thisCollider, Get<Collider>("A"));
  EXPECT_EQ(cp.otherCollider, Get<Collider>("Floor"));
  // The floor hears the same contact from its side.
  auto* floor = Get<ContactLog>("Floor");
  const ContactLog::Entry* floorEnter = floor->First("Enter:A");
  ASSERT_NE(floorEnter, nullptr);
  // Relative velocity is told from the listener's side, so the two logs hold the same speed with
  // opposite signs, and so do the normals.
  EXPECT_NEAR(floorEnter->relativeVelocity.y, -enter->relativeVelocity.y, 1e-4f);
  EXPECT_NEAR(floorEnter->contacts[0].normal.y, -1.0f, 1e-3f);
  // Each step's callbacks come in collider order: A before B.
  std::vector<std::string> texts = floor->Texts();
  // Guards the `begin() + 4` below and leaves at least one further Stay pair for the loop.
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
            (std::vector<std::string>{"Enter:A", "Enter:B", "Stay:A", "Stay:B"}));
  // Starts at the first Stay pair, index 2, and moves on by whole pairs. With six lines it checks
  // (2, 3) and (4, 5).
  for (size_t i = 2; i + 1 < texts.size(); i += 2) EXPECT_EQ(texts[i] + texts[i + 1], "Stay:AStay:B") << i;
  EXPECT_EQ(a->Collapsed(), (std::vector<std::string>{"Enter:Floor", "Stay:Floor"}));

  // Lifted away, the contact ends.
  Obj("A")->transform()->SetPosition({-3, 20, 0});
  // One step is enough for the world to notice that the pair has parted. The Exit entry still
  // names the other object but carries no contact points.
  Steps(1);
  EXPECT_EQ(a->entries.back().text, "Exit:Floor");
  EXPECT_TRUE(a->entries.back().contacts.empty());
  EXPECT_EQ(floor->Count("Exit:A"), 1);
  // B still lies on the floor, so A's departure must not end B's contact.
  EXPECT_EQ(floor->Count("Exit:B"), 0);
}

// The collider sits on the child and the rigidbody on the parent. Both objects hear the one
// contact, while the floor sees the collider's object, "Wheel", as the other side.
TEST_F(ContactTest, CallbacksGoToTheColliderObjectAndToTheBodyObject) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Cart", "position": [0, 2, 0], "components": [{"$type": "Rigidbody"}, {"$type": "ContactLog"}],
     "children": [{"name": "Wheel", "position": [0, -0.5, 0], "components": [{"$type": "SphereCollider"},
       {"$type": "ContactLog"}]}]})")));
  Steps(60);
  EXPECT_EQ(Get<ContactLog>("Cart")->Count("Enter:Floor"), 1);
  EXPECT_EQ(Get<ContactLog>("Cart/Wheel")->Count("Enter:Floor"), 1);
  const auto* e = Get<ContactLog>("Floor")->First("Enter:Wheel");
  ASSERT_NE(e, nullptr);
}

// The ball's centre falls from 5 to 0.5, which takes 0.96 s or about 48 steps. Of the 80 steps
// some 32 remain for Stay lines, well above the 10 asked for.
TEST_F(ContactTest, ListenersThatInheritTheirHooksHearContactsAndTriggers) {
  // Objects without a listener are passed over; one whose hooks come from its base class is not.
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Floor", "position": [0, -0.5, 0],
    "components": [{"$type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "Zone", "position": [0, 3, 0],
     "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]}]},
    {"name": "Cart", "position": [0, 5, 0], "components": [{"$type": "Rigidbody"}, {"$type": "InheritedContactLog"}],
     "children": [{"name": "Wheel", "components": [{"$type": "SphereCollider"}, {"$type": "InheritedContactLog"}]}]})")));
  Steps(80);
  for (const char* path : {"Cart", "Cart/Wheel"}) {
    auto* log = Get<InheritedContactLog>(path);
    ASSERT_NE(log, nullptr) << path;
    EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1) << path;
    EXPECT_EQ(log->Count("TriggerExit:Zone"), 1) << path;
    EXPECT_EQ(log->Count("Enter:Floor"), 1) << path;
    EXPECT_GT(log->Count("Stay:Floor"), 10) << path;
  }
}

// The zone spans y = 2 to 4. The ball is clear of it once its centre is below 1.5, a metre before
// it lands at 0.5, so TriggerExit must precede Enter:Floor.
TEST_F(ContactTest, TriggerReportsEnterStayExitAndDoesNotStopWhatPasses) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Zone", "position": [0, 3, 0], "components": [{"$type": "BoxCollider", "isTrigger": true,
      "size": [4, 2, 4]}, {"$type": "ContactLog"}]},)" +
                               Ball("Ball", {0, 6, 0}))));
  Steps(80);
  // How many steps the ball spends inside depends on its speed, so the repeated Stay lines are
  // folded and just the sequence is compared.
  EXPECT_EQ(Get<ContactLog>("Zone")->Collapsed(),
            (std::vector<std::string>{"TriggerEnter:Ball", "TriggerStay:Ball", "TriggerExit:Ball"}));
  EXPECT_EQ(Get<ContactLog>("Ball")->Collapsed(), (std::vector<std::string>{"TriggerEnter:Zone", "TriggerStay:Zone",
                                                                            "TriggerExit:Zone", "Enter:Floor",
                                                                            "Stay:Floor"}));
  // It fell straight through: on the floor and resting.
  EXPECT_NEAR(Obj("Ball")->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ContactTest, DeactivatingAnObjectEndsItsTriggerStaysAndContactsAtOnce) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Zone", "position": [0, 1, 0], "components": [{"$type": "BoxCollider", "isTrigger": true,
      "size": [4, 4, 4]}, {"$type": "ContactLog"}]},)" +
                               Ball("Ball", {0, 0.6f, 0}))));
  // The ball starts 0.1 m above the floor and needs about 0.14 s to land. Ten steps are 0.2 s, so
  // both the trigger stay and the floor contact exist before it is switched off.
  Steps(10);
  auto* zone = Get<ContactLog>("Zone");
  auto* floor = Get<ContactLog>("Floor");
  ASSERT_EQ(zone->entries.back().text, "TriggerStay:Ball");
  SceneObject* ball = Obj("Ball");
  ball->SetActive(false);
  // No step needed: the ones left behind hear of it now.
  EXPECT_EQ(zone->entries.back().text, "TriggerExit:Ball");
  EXPECT_EQ(floor->entries.back().text, "Exit:Ball");
  // The count is pinned so that a second exit, or a stay from the inactive ball, would show up in
  // the next five steps.
  size_t zoneCount = zone->entries.size();
  Steps(5);
  EXPECT_EQ(zone->entries.size(), zoneCount);
  ball->SetActive(true);
  Steps(1);
  // Coming back inside the zone counts as a new entry, not as a continued stay.
  EXPECT_EQ(zone->entries.back().text, "TriggerEnter:Ball");
  // The other way round: the trigger goes away while the ball is inside.
  Steps(3);
  auto* ballLog = ball->GetComponent<ContactLog>();
  Obj("Zone")->SetActive(false);
  EXPECT_EQ(ballLog->entries.back().text, "TriggerExit:Zone");
}

TEST_F(ContactTest, LayerMatrixAndIgnoredPairsLetBodiesPassThrough) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + "," + Ball("Ghost", {-3, 2, 0}, R"(, "layer": "Ghost")") + "," +
                               Ball("Solid", {0, 0.5f, 0}) + "," + Ball("Pick", {3, 0.5f, 0}, R"(, "layer": "Pickup")"))));
  // In 1.2 s of free fall Ghost drops about 7 m, far below the floor, while the other two stay at
  // rest on it.
  Steps(60);
  EXPECT_LT(Obj("Ghost")->transform()->position().y, -1.0f);  // "Ghost" does not collide with "Ground"
  EXPECT_NEAR(Obj("Solid")->transform()->position().y, 0.5f, 0.02f);
  EXPECT_EQ(Get<ContactLog>("Floor")->Count("Enter:Ghost"), 0);

  Collider* solid = Get<Collider>("Solid");
  Collider* floor = Get<Collider>("Floor");
  // Ignoring a pair that is already touching ends its contact during the call; the Exit is read
  // before any step. The setting has no direction, so the query below swaps the arguments.
  Physics::IgnoreCollision(solid, floor);
  EXPECT_TRUE(Physics::GetIgnoreCollision(floor, solid));
  EXPECT_EQ(Get<ContactLog>("Floor")->entries.back().text, "Exit:Solid");
  Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Pickup"), LayerMask::NameToLayer("Ground"));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Ground"), LayerMask::NameToLayer("Pickup")));
  // Thirty steps are 0.6 s, a fall of about 1.77 m. From 0.5 that ends near -1.27, only just past
  // the -1 limit, so fewer steps would fail.
  Steps(30);
  EXPECT_LT(Obj("Solid")->transform()->position().y, -1.0f);
  EXPECT_LT(Obj("Pick")->transform()->position().y, -1.0f);
  // The ignore setting ends when a collider leaves the world.
  Obj("Solid")->SetActive(false);
  // The same two collider pointers are asked again: deactivating one of them has dropped the
  // pair's setting.
  EXPECT_FALSE(Physics::GetIgnoreCollision(solid, floor));
}

// The shapes overlap from the start, WallA over x = -1 to 1 and WallB over -0.5 to 1.5. A count of
// zero therefore comes from the pairing rules and not from distance.
TEST_F(ContactTest, FixedAndKinematicShapesMeetOnlyThroughTriggers) {
  ASSERT_TRUE(world.Load(Scene(R"(
    {"name": "WallA", "components": [{"$type": "BoxCollider", "size": [2, 2, 2]}, {"$type": "ContactLog"}]},
    {"name": "WallB", "position": [0.5, 0, 0], "components": [{"$type": "BoxCollider", "size": [2, 2, 2]},
      {"$type": "ContactLog"}]},
    {"name": "Lift", "position": [0, 0.5, 0], "components": [{"$type": "Rigidbody", "isKinematic": true},
      {"$type": "BoxCollider"}, {"$type": "ContactLog"}],
     "children": [{"name": "Sensor", "components": [{"$type": "SphereCollider", "isTrigger": true, "radius": 1.5},
       {"$type": "ContactLog"}]}]})")));
  Steps(5);
  // Fixed with fixed and kinematic with fixed: no contacts.
  EXPECT_EQ(Get<ContactLog>("WallA")->Count("Enter:WallB"), 0);
  EXPECT_EQ(Get<ContactLog>("Lift")->Count("Enter:WallA"), 0);
  // A trigger on a kinematic body senses fixed geometry, and both sides hear it.
  EXPECT_EQ(Get<ContactLog>("Lift/Sensor")->Count("TriggerEnter:WallA"), 1);
  EXPECT_EQ(Get<ContactLog>("WallA")->Count("TriggerEnter:Sensor"), 1);
  EXPECT_EQ(Get<ContactLog>("Lift")->Count("TriggerEnter:WallB"), 1);  // through its body
}

// Each special material must win over the floor's: "Maximum" keeps the bounciness of 1, "Minimum"
// keeps the friction of 0. Dead and Rubber use the default material for comparison.
TEST_F(ContactTest, MaterialsCombineFrictionAndBounce) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + R"(,
    {"name": "Bouncy", "position": [-5, 4.5, 0], "components": [{"$type": "Rigidbody"},
      {"$type": "SphereCollider", "material": {"bounciness": 1, "bounceCombine": "Maximum"}}]},
    {"name": "Dead", "position": [5, 4.5, 0], "components": [{"$type": "Rigidbody"}, {"$type": "SphereCollider"}]},
    {"name": "Ice", "position": [-5, 0.5, 10], "components": [{"$type": "Rigidbody"},
      {"$type": "BoxCollider", "material": {"friction": 0, "frictionCombine": "Minimum"}}]},
    {"name": "Rubber", "position": [5, 0.5, 10], "components": [{"$type": "Rigidbody"}, {"$type": "BoxCollider"}]})")));
  Steps(5);
  Get<Rigidbody>("Ice")->SetVelocity({0, 0, 5});
  Get<Rigidbody>("Rubber")->SetVelocity({0, 0, 5});
  // The ball starts at 4.5, higher than any rebound, so heights count only after it has first come
  // within 0.1 m of its resting height.
  float bouncyTop = 0;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    float y = Obj("Bouncy")->transform()->position().y;
    if (y < 0.6f) landed = true;
    if (landed) bouncyTop = std::max(bouncyTop, y);
  }
  // The centre falls 4 m, from 4.5 to 0.5, and must regain at least 85% of that: 0.5 + 3.4 = 3.9.
  EXPECT_GT(bouncyTop, 0.5f + 0.85f * 4.0f);
  EXPECT_LT(Obj("Dead")->transform()->position().y, 0.55f);
  EXPECT_GT(Get<Rigidbody>("Ice")->velocity().z, 4.9f);
  // At 5 m/s Rubber stops after 5 / (0.6 * 9.81) = 0.85 s, long before the 3 s loop ends.
  EXPECT_NEAR(Get<Rigidbody>("Rubber")->velocity().z, 0.0f, 0.05f);
  // Friction 0.6: it slid about v^2 / (2 * 0.6 * g).
  EXPECT_NEAR(Obj("Rubber")->transform()->position().z - 10, 25.0f / (2 * 0.6f * 9.81f), 0.5f);
}

TEST_F(ContactTest, DestroyedObjectEndsItsContactsBeforeItGoes) {
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + "," + Ball("Ball", {0, 0.5f, 0}))));
  Steps(5);
  // Only marks the object; it goes at the end of the frame, so a step has to run before the log is
  // read.
  Destroy(Obj("Ball"));
  Steps(1);  // destroyed at the end of this frame
  EXPECT_EQ(Get<ContactLog>("Floor")->entries.back().text, "Exit:Ball");
  EXPECT_EQ(FindAny(world, "Ball"), nullptr);
  Steps(3);
  // Later steps must not report the end of the same contact a second time.
  EXPECT_EQ(Get<ContactLog>("Floor")->Count("Exit:Ball"), 1);
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// Each scene gets a fresh world; a body that survives the switch lands on the new floor.
TEST_F(ContactTest, BodyThatSurvivesASceneSwitchJoinsTheNextScenesWorld) {
  // Keeper falls 10 m from the old floor's height to the deck, whose top is at y = -10. That takes
  // about 1.43 s or 72 steps, and the rest of the 150 let it settle at -9.5.
  ASSERT_TRUE(world.Load(Scene(std::string(kFloor) + "," + Ball("Keeper", {0, 0.5f, 0}) + "," + Ball("Local", {3, 0.5f, 0}))));
  Steps(5);
  SceneObject* keeper = Obj("Keeper");
  SurviveSceneLoads(keeper);
  ASSERT_TRUE(world.Load(Scene(R"({"name": "Deck", "position": [0, -10.5, 0],
    "components": [{"$type": "BoxCollider", "size": [20, 1, 20]}, {"$type": "ContactLog"}]})"), "Second"));
  // The old world's contact is closed during the load itself, before any step of the new scene.
  EXPECT_EQ(keeper->GetComponent<ContactLog>()->entries.back().text, "Exit:Floor");
  EXPECT_EQ(Obj("Local"), nullptr);
  Steps(150);
  EXPECT_NEAR(keeper->transform()->position().y, -9.5f, 0.05f);
  EXPECT_EQ(Get<ContactLog>("Deck")->Count("Enter:Keeper"), 1);
}

}  // namespace
}  // namespace wv::test
