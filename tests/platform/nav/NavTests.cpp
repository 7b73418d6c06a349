/*
 * Tests path planning and agent steering on a navigation mesh baked from static box colliders.
 * Small helpers paste together the scene's JSON, the fixture installs physics and navigation on a
 * test engine, and the tests then load a scene, set destinations or ask for a path directly, and
 * step the world where movement matters. Other tests cover the mesh cache on disk, the checks on
 * scene settings and the debug drawing. Agents belong to the loaded scene, so they are looked up
 * again after each load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"
#include "nav/NavMeshAgent.h"
#include "nav/Navigation.h"
#include "physics/DebugLineSink.h"
#include "physics/PhysicsService.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// Takes the content folder from WV_SOURCE_DIR, which the build has to define, so the test does not
// look for it relative to the working directory.
EngineOptions NavOptions() {
  EngineOptions o;
  o.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/nav/content";
  return o;
}

// Puts its child "Navigator" back at its origin every frame, as a car does.
class ChildReset : public Component {
 public:
  void Update() override {
    // Undoes whatever movement the agent gave its own object, so it cannot drift from the car.
    // Without such a child nothing happens.
    if (Transform* n = transform()->Find("Navigator")) n->SetLocalPosition({0, 0, 0});
  }
};

// A 30 m square floor with a wall across the middle, x -7..7 at z -0.5..0.5.
std::string Arena(const std::string& more = "", const std::string& settings = "") {
  // `more` is pasted straight after the wall and must begin with a comma; `settings` goes inside
  // braces that are already there. The floor is centred at y -0.5 and 1 high, so its top lies at y
  // 0.
  return R"({"settings": {)" + settings + R"(}, "objects": [
    {"name": "Floor", "static": true, "position": [0, -0.5, 0], "components": [{"$type": "BoxCollider", "size": [30, 1, 30]}]},
    {"name": "Wall", "static": true, "position": [0, 1, 0], "components": [{"$type": "BoxCollider", "size": [14, 2, 1]}]})" +
         more + "]}";
}

// Returns a fragment that starts with a comma, so several can be joined and handed to Arena as
// `more`. `fields` follows the type name and needs its own leading comma too.
std::string Agent(const std::string& name, Vector3 p, const std::string& fields = "") {
  return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
         std::to_string(p.z) + R"(], "components": [{"$type": "NavMeshAgent")" + fields + "}]}";
}

class NavTest : public ::testing::Test {
 protected:
  NavTest() {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    // This component exists only for these tests, and scene text can name it once it is
    // registered.
    TypeRegistry::Get().ComponentType<ChildReset>("ChildReset");
    InstallPhysics(world.engine());
    InstallNavigation(world.engine());
  }
  // The path must name an object in the active scene, as the result of Find is used without a
  // check.
  NavMeshAgent* AgentOn(const std::string& path) { return SceneObject::Find(path)->GetComponent<NavMeshAgent>(); }
  TestWorld world{NavOptions()};
};

// Distance over the ground; height is ignored because an agent's y need not match that of the goal
// or the car.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Grows the wall's half sizes by the margin: 0.3 gives |x| below 7.3 and |z| below 0.8.
bool InsideWall(Vector3 p, float margin) { return std::fabs(p.x) < 7 + margin && std::fabs(p.z) < 0.5f + margin; }

TEST_F(NavTest, AgentWalksAroundTheWallToItsGoal) {
  ASSERT_TRUE(world.Load(Arena(Agent("Walker", {0, 0, -8}, R"(, "speed": 4)"))));
  ASSERT_TRUE(Navigation::hasNavMesh());
  NavMeshAgent* a = AgentOn("Walker");
  ASSERT_TRUE(a->SetDestination({0, 0, 8}));
  // The way round passes an end of the wall.
  std::vector<Vector3> corners = a->pathCorners();
  // The list begins with the first turn and not with the agent's own place, which is why
  // corners[0] must lie beyond the wall's end at 7.
  ASSERT_GE(corners.size(), 2u);
  EXPECT_GT(std::fabs(corners[0].x), 7.0f);
  // The wish to move is there at once, before any step, at nearly the full speed of 4.
  EXPECT_GT(a->desiredVelocity().magnitude(), 3.9f);
  float lastRemaining = a->remainingDistance();
  // Straight through is 16 m. Even touching the wall's end at (7, 0) makes it 2 * sqrt(49 + 64),
  // about 21.3 m.
  EXPECT_GT(lastRemaining, 16 + 2);  // longer than straight through
  Transform* t = SceneObject::Find("Walker")->transform();
  int frames = 0;
  // The frame limit, 20 seconds at 60 frames a second, ends the loop for an agent that gets stuck;
  // the checks after it then fail.
  while (Flat(t->position(), {0, 0, 8}) > 0.1f && frames < 60 * 20) {
    world.Step(1);
    ++frames;
    // The margin is smaller than the default agent radius of 0.5, which leaves 0.2 m for cutting
    // corners slightly.
    ASSERT_FALSE(InsideWall(t->position(), 0.3f)) << "at frame " << frames << ": " << t->position().x << ", "
                                                   << t->position().z;
  }
  std::printf("[ figures  ] around the wall: %.1f m of path walked in %.2f s at 4 m/s\n", lastRemaining, frames / 60.0f);
  EXPECT_LT(frames, 60 * 10);
  EXPECT_LT(Flat(t->position(), {0, 0, 8}), 0.15f);
  world.Step(30);
  EXPECT_LT(a->desiredVelocity().magnitude(), 1e-3f);  // arrived: no more push
}

TEST_F(NavTest, AgentOnAChildPutBackEveryFrameSteersFromItsCar) {
  ASSERT_TRUE(world.Load(Arena(R"(, {"name": "Car", "position": [0, 0.6, -8], "components": [{"$type": "ChildReset"}],
      "children": [{"name": "Navigator", "components": [{"$type": "NavMeshAgent", "radius": 1, "speed": 1, "height": 1,
        "avoidancePriority": 99}]}]})")));
  NavMeshAgent* a = AgentOn("Car/Navigator");
  Transform* car = SceneObject::Find("Car")->transform();
  // The car is moved by hand between rounds, so a path planned from an earlier place would point
  // the wrong way.
  for (Vector3 place : {Vector3(-4, 0.6f, -6), Vector3(4, 0.6f, -10), Vector3(-1, 0.6f, -9)}) {
    car->SetPosition(place);
    // The goal is set again before every step, and replanning this often must not stop the agent
    // from steering.
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(a->SetDestination({0, 0.6f, 8}));
      world.Step(1);
    }
    // Towards the nearest end of the wall, from where the car is now.
    std::vector<Vector3> corners = a->pathCorners();
    ASSERT_FALSE(corners.empty());
    Vector3 toCorner = corners[0] - car->position();
    // Corners lie on the mesh while the car sits at y 0.6; dropping the height compares headings
    // alone.
    toCorner.y = 0;
    Vector3 d = a->desiredVelocity();
    EXPECT_NEAR(d.magnitude(), 1.0f, 0.05f);
    EXPECT_LT(Vector3::Angle(d, toCorner), 5.0f) << place.x;
    EXPECT_GT(std::fabs(corners[0].x), 7.0f);
    // The product is positive when both have the same sign: from x -4 the way must go round the
    // end at negative x.
    EXPECT_GT(corners[0].x * place.x, 0.0f);  // round the nearer end
    // The agent itself stays with the car (on the mesh surface below it).
    EXPECT_LT(Flat(SceneObject::Find("Car/Navigator")->transform()->position(), car->position()), 0.1f);
  }
}

TEST_F(NavTest, PathCanBeDroppedAndTheAgentSwitchedOffAndOn) {
  ASSERT_TRUE(world.Load(Arena(Agent("A", {0, 0, -8}))));
  NavMeshAgent* a = AgentOn("A");
  ASSERT_TRUE(a->SetDestination({10, 0, -8}));
  world.Step(10);
  EXPECT_TRUE(a->hasPath());
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  // Dropping the path clears the wished velocity at once, while the actual velocity takes some
  // steps to die down, as the check after the 60 steps shows.
  EXPECT_EQ(a->desiredVelocity(), Vector3());
  world.Step(60);
  EXPECT_LT(a->velocity().magnitude(), 1e-4f);  // it slowed to a stop
  ASSERT_TRUE(a->SetDestination({10, 0, -8}));
  a->SetEnabled(false);
  // Switching the agent off drops its path and makes new destinations fail. Switching it on again
  // does not bring the old path back, so a destination has to be set anew.
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->SetDestination({10, 0, -8}));
  a->SetEnabled(true);
  EXPECT_TRUE(a->SetDestination({10, 0, -8}));
  EXPECT_GT(a->desiredVelocity().x, 3.0f);
}

TEST_F(NavTest, NoMeshOrNoGroundNearbyMeansNoPath) {
  // Meshes are baked from static colliders, so the crate contributes nothing.
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "A", "components": [{"$type": "NavMeshAgent"}]},
    {"name": "Crate", "components": [{"$type": "BoxCollider"}]}]})"));  // not static: no mesh
  EXPECT_FALSE(Navigation::hasNavMesh());
  EXPECT_FALSE(AgentOn("A")->SetDestination({5, 0, 0}));
  EXPECT_TRUE(world.log().Contains("Navigation: scene 'Test' has no navigation mesh; NavMeshAgent on 'A' cannot plan"));
  // At 50 m above the floor the agent is too far from the mesh to be placed on it, although the
  // scene has one.
  ASSERT_TRUE(world.Load(Arena(Agent("Flyer", {0, 50, 0}))));
  EXPECT_FALSE(AgentOn("Flyer")->SetDestination({0, 0, 8}));
  EXPECT_TRUE(world.log().Contains("NavMeshAgent on 'Flyer' is not near the navigation mesh"));
  EXPECT_FALSE(AgentOn("Flyer")->isOnNavMesh());
  // Warped down onto the floor it can go.
  EXPECT_TRUE(AgentOn("Flyer")->Warp({0, 0, -5}));
  EXPECT_TRUE(AgentOn("Flyer")->SetDestination({0, 0, 8}));
}

// A higher number means less important: 60 gives way to A's 30, while 5 does not. B's line passes
// A just 0.2 m to the side, so walking straight on brings them closer than 0.4 m and making way
// has to show as a clear detour.
TEST_F(NavTest, LessImportantAgentMakesWay) {
  float closest[2];
  for (int run = 0; run < 2; ++run) {
    // A stands in the way; B walks past with priority 60 (yields) or 5 (does not).
    ASSERT_TRUE(world.Load(Arena(Agent("A", {-3, 0, -6}, R"(, "avoidancePriority": 30)") +
                                 Agent("B", {-9, 0, -5.8f}, run == 0 ? R"(, "avoidancePriority": 60)"
                                                                     : R"(, "avoidancePriority": 5)"))));
    NavMeshAgent* b = AgentOn("B");
    Transform* ta = SceneObject::Find("A")->transform();
    Transform* tb = SceneObject::Find("B")->transform();
    ASSERT_TRUE(b->SetDestination({3, 0, -5.8f}));
    // Larger than any distance on the floor, whose diagonal is about 42 m, so the first frame
    // replaces it.
    closest[run] = 100;
    // Five seconds at 60 frames a second for a walk of 12 m.
    for (int i = 0; i < 300; ++i) {
      world.Step(1);
      closest[run] = std::min(closest[run], Vector3::Distance(ta->position(), tb->position()));
    }
    EXPECT_NEAR(tb->position().x, 3.0f, 0.2f);  // it got there either way
  }
  std::printf("[ figures  ] closest pass: %.2f m when making way, %.2f m when not\n", closest[0], closest[1]);
  EXPECT_GT(closest[0], 0.9f);
  EXPECT_LT(closest[1], 0.4f);
}

std::vector<std::filesystem::path> CacheFiles() {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty list where the other
  // overload would throw.
  for (auto& e : std::filesystem::directory_iterator(Application::persistentDataPath() + "/navcache", ec))
    out.push_back(e.path());
  return out;
}

TEST_F(NavTest, MeshIsCachedPerSceneAndContentHashAndABadCacheIsRebaked) {
  ASSERT_TRUE(world.Load(Arena(), "Yard"));
  EXPECT_TRUE(world.log().Contains("Navigation: baked the navigation mesh of 'Yard'"));
  auto files = CacheFiles();
  // Holds only if the cache folder was empty before this test's first load.
  ASSERT_EQ(files.size(), 1u);
  // A search limited to position 0 tests for a prefix. The rest of the name depends on the
  // content, so it is not spelled out.
  EXPECT_EQ(files[0].filename().string().rfind("Yard-", 0), 0u);
  std::vector<Vector3> path;
  ASSERT_TRUE(Navigation::CalculatePath({0, 0, -8}, {0, 0, 8}, path));
  // Kept to compare with the path found on the mesh read back from disk.
  size_t baked = path.size();

  // Without clearing, the messages of the earlier load would satisfy the checks below.
  world.log().Clear();
  ASSERT_TRUE(world.Load(Arena(), "Yard"));
  EXPECT_TRUE(world.log().Contains("Navigation: loaded the navigation mesh of 'Yard'"));
  ASSERT_TRUE(Navigation::CalculatePath({0, 0, -8}, {0, 0, 8}, path));
  EXPECT_EQ(path.size(), baked);

  // A damaged file is noticed and replaced.
  {
    // Opening for both reading and writing keeps the contents, so one byte changes and the length
    // stays. The enclosing block closes the file, and so writes it out, before the next load reads
    // it.
    std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.put('\x5a');
  }
  world.log().Clear();
  ASSERT_TRUE(world.Load(Arena(), "Yard"));
  EXPECT_TRUE(world.log().Contains("the cached navigation mesh of 'Yard' is unusable (its contents are damaged)"));
  EXPECT_TRUE(world.log().Contains("Navigation: baked the navigation mesh of 'Yard'"));
  ASSERT_TRUE(Navigation::CalculatePath({0, 0, -8}, {0, 0, 8}, path));
  // Other geometry: a new file under another hash; the old one goes.
  ASSERT_TRUE(world.Load(Arena(R"(, {"name": "Post", "static": true, "position": [5, 1, 5],
    "components": [{"$type": "BoxCollider", "size": [1, 2, 1]}]})"), "Yard"));
  auto after = CacheFiles();
  // Still one file: a changed scene replaces its old entry, so the cache does not grow with every
  // edit.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0], files[0]);
}

TEST_F(NavTest, BadSettingsAreReportedAndOversizedBakesRefused) {
  // Three kinds of mistake in one block: a number out of range, a wrong type and an unknown key.
  // Each is reported, the load succeeds, and the defaults are used.
  ASSERT_TRUE(world.Load(Arena("", R"("navigation": {"agentRadius": -2, "cellSize": "big", "colour": 1})")));
  EXPECT_TRUE(world.log().Contains("\"navigation.agentRadius\" must be a number from 0 to 50; it stays 0.5"));
  EXPECT_TRUE(world.log().Contains("\"navigation.cellSize\" must be a number"));
  EXPECT_TRUE(world.log().Contains("\"navigation\" has an unknown key \"colour\""));
  EXPECT_TRUE(Navigation::hasNavMesh());  // with the defaults
  ASSERT_TRUE(world.Load(Arena("", R"("navigation": {"bake": false})")));
  EXPECT_FALSE(Navigation::hasNavMesh());
  // 3 km at 0.05 m cells would be 3600 million cells: the scene does not load, and the
  // message names the collider that spans so much.
  std::string err;
  // Calls the engine directly because this load is meant to fail and its error text is checked.
  // Kerb comes first and is small, so blaming the first collider would not pass.
  EXPECT_FALSE(world.engine().LoadSceneFromJson(R"({"settings": {"navigation": {"cellSize": 0.05}}, "objects": [
    {"name": "Kerb", "static": true, "components": [{"$type": "BoxCollider", "size": [3, 1, 3]}]},
    {"name": "Plain", "static": true, "components": [{"$type": "BoxCollider", "size": [3000, 1, 3000]}]}]})",
                                                "Vast", &err));
  EXPECT_NE(err.find("Vast: object 'Plain': component 'BoxCollider': no navigation mesh can be baked"),
            std::string::npos) << err;
  EXPECT_NE(err.find("raise navigation.cellSize"), std::string::npos) << err;
  // The name given to a scene when Load is called without one.
  EXPECT_EQ(world.engine().activeScene()->name(), "Test");  // the scene before stays
  EXPECT_FALSE(SceneObject::Find("Plain"));
}

struct Lines : DebugLineSink {
  int mesh = 0, path = 0;
  // Sorts lines by colour: yellow counts as path, any other colour as mesh. The conditional picks
  // the counter and the increment applies to it.
  void Line(Vector3, Vector3, Color c) override { (c == Color::yellow() ? path : mesh)++; }
};

TEST_F(NavTest, DebugDrawingShowsTheMeshAndThePaths) {
  ASSERT_TRUE(world.Load(Arena(Agent("A", {0, 0, -8}))));
  ASSERT_TRUE(AgentOn("A")->SetDestination({0, 0, 8}));
  Lines lines;
  Navigation::DrawDebug(lines);
  EXPECT_GT(lines.mesh, 8);
  // One line per corner: the first leads from the agent to corners[0], the others join
  // neighbouring corners.
  EXPECT_EQ(lines.path, static_cast<int>(AgentOn("A")->pathCorners().size()));
}

}  // namespace
}  // namespace wv::test
