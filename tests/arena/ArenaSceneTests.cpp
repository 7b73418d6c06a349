// The arena scene's content: its areas, the level and online markers, the ground
// under them, the navigation mesh, and the out-of-bounds volumes round the island.
#include <cmath>

#include "ArenaFixture.h"
#include "nav/Navigation.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "profile/SpawnManager.h"
#include "profile/SpawnPoint.h"

namespace wv::test {
namespace {

// A root object of the arena by name, active or not.
SceneObject* Root(const std::string& name) {
  // The first match among the active scene's roots is returned, or null if there is none; children
  // aren't searched.
  for (SceneObject* o : Engine::Get().activeScene()->rootObjects())
    if (o->name() == name) return o;
  return nullptr;
}

// What a marker stands on: the first solid collider under it.
Collider* GroundUnder(Vector3 p) {
  RaycastHit hit;
  // The ray starts 2 above the point, so a marker sunk slightly into the ground still finds it,
  // and is 6 long, so it reaches 4 below. Trigger colliders are ignored because they hold nothing
  // up.
  if (!Physics::Raycast(p + Vector3::up() * 2, Vector3::down(), hit, 6, LayerMask::Everything,
                        QueryTriggerInteraction::Ignore))
    return nullptr;
  return hit.collider;
}

// A floating marker ends only this call, since ASSERT returns from the helper; the caller goes on
// to the next marker. The limits of 315 and 145 describe a rectangle centred on the origin,
// checked in addition to the surface tag.
void ExpectOnTheIsland(const std::string& what, Transform* t) {
  Collider* c = GroundUnder(t->position());
  ASSERT_NE(c, nullptr) << what << " floats";
  EXPECT_FALSE(c->CompareTag("SurfaceCollider")) << what << " stands out of bounds";
  EXPECT_LT(std::fabs(t->position().x), 315) << what;
  EXPECT_LT(std::fabs(t->position().z), 145) << what;
}

TEST_F(ArenaTest, TheArenaHasItsAreasAndAStartAndSpawnPointsForEveryLevel) {
  LoadArena();
  for (const char* area : {"DemolitionArea", "StuntArea", "Courses", "Ground", "OutOfBounds", "AutopilotRoute"})
    EXPECT_NE(SceneObject::Find(area), nullptr) << area;
  SceneObject* levels = SceneObject::Find("Levels");
  ASSERT_NE(levels, nullptr);
  // The exact count catches an extra level as well as a missing one, which the loop over names 1
  // to 16 alone would not.
  ASSERT_EQ(levels->transform()->childCount(), 16);
  for (int n = 1; n <= 16; ++n) {
    std::string name = "Level" + std::to_string(n);
    Transform* level = levels->transform()->Find(name);
    ASSERT_NE(level, nullptr) << name;
    EXPECT_FALSE(level->gameObject()->activeSelf()) << name << " waits for the level logic to switch it on";
    Transform* start = level->Find("LastKnownPosition");
    ASSERT_NE(start, nullptr) << name;
    ExpectOnTheIsland(name + " start", start);
    Transform* points = level->Find("SpawnPoints");
    ASSERT_NE(points, nullptr) << name;
    EXPECT_GE(points->childCount(), 4) << name;
    for (Transform* p : points->children()) ExpectOnTheIsland(name + " " + p->gameObject()->name(), p);
  }
  // The online area: eight spawn markers in the bowl, handed out by the spawn manager.
  SceneObject* online = Root("MultiPlayer");
  ASSERT_NE(online, nullptr);
  // The true includes markers on inactive objects.
  auto markers = online->GetComponentsInChildren<SpawnPoint>(true);
  EXPECT_EQ(markers.size(), 8u);
  auto* manager = SceneObject::Find("SpawnManager")->GetComponent<SpawnManager>();
  // Only the number is compared with the markers above; the loop then checks that each entry is
  // set and well placed.
  ASSERT_EQ(manager->spawnPoints.size(), 8u);
  for (auto& p : manager->spawnPoints) {
    ASSERT_TRUE(p);
    ExpectOnTheIsland("online spawn point", p->transform());
    Vector3 at = p->transform()->position();
    // The distance is measured flat from the origin, so a marker's height doesn't matter.
    EXPECT_LT(std::sqrt(at.x * at.x + at.z * at.z), 30) << "inside the bowl's floor";
  }
}

TEST_F(ArenaTest, TheNavigationMeshLeadsFromTheCircuitIntoTheBowlThroughAGate) {
  LoadArena();
  ASSERT_TRUE(Navigation::hasNavMesh());
  Transform* start = SceneObject::Find("Levels")->transform()->Find("Level14/LastKnownPosition");
  std::vector<Vector3> corners;
  // The goal lies 20 from the centre, well inside the ring wall of radius 93, so a path from
  // outside has to cross the wall's circle.
  ASSERT_TRUE(Navigation::CalculatePath(start->position(), {0, 0, -20}, corners));
  ASSERT_GE(corners.size(), 2u);
  // Through a gate of the ring wall: the path crosses the wall's circle within a gate's width.
  bool throughGate = false;
  for (size_t i = 1; i < corners.size(); ++i) {
    Vector3 a = corners[i - 1], b = corners[i];
    // Each stretch between corners is sampled at 51 points, both ends included. Samples between
    // radius 92 and 94 are taken as being in the wall.
    for (int k = 0; k <= 50; ++k) {
      Vector3 p = Vector3::Lerp(a, b, k / 50.0f);
      float r = std::sqrt(p.x * p.x + p.z * p.z);
      if (std::fabs(r - 93) < 1.0f) {
        float bearing = std::atan2(p.x, p.z) * 57.2958f;
        // Gates are expected at bearings 0, 90, 180 and 270. The remainder gives the angle to the
        // nearest one, and the rest turns it into metres along the wall: bearing 94 is 4 degrees
        // off, about 6.5, and passes, while 96 is about 9.7 and fails.
        float offGate = std::fabs(std::remainder(bearing, 90.0f)) * 3.14159f / 180 * 93;
        EXPECT_LT(offGate, 8.5f) << "the path goes through the wall at bearing " << bearing;
        throughGate = true;
      }
    }
  }
  // Without this, a path with no sample in the wall's band would pass unchecked.
  EXPECT_TRUE(throughGate);
}

TEST_F(ArenaTest, ACarThatLeavesTheIslandOnAnySideLandsInAnOutOfBoundsVolume) {
  LoadArena();
  struct Edge {
    const char* side;
    Vector3 from;
    // The yaw faces outwards from the island, so driving straight ahead leads over the edge.
    float yaw;
  } edges[] = {
      {"north", {0, 1, 95}, 0}, {"south", {0, 1, -100}, 180}, {"east", {265, 1, -45}, 90}, {"west", {-292, 1, 0}, 270}};
  for (const Edge& e : edges) {
    CarController* car = SpawnCar(3, e.from, e.yaw);
    ASSERT_NE(car, nullptr);
    int caught = 0;
    // The listener holds a reference to this iteration's counter, so the car is destroyed before
    // the iteration ends.
    car->onTriggerEnter.AddListener([&caught](Collider* c) {
      if (c->CompareTag("SurfaceCollider")) ++caught;
    });
    Vector3 ahead = e.from + car->transform()->forward() * 200;
    // Each pass is one step of 0.02 s, so the car has at most 15 s to be caught. The aim lies 200
    // ahead of the start, which keeps it in front of the car all the way over the edge.
    for (int i = 0; i < 750 && !caught; ++i) DriveTowards(car, ahead, 60);
    // The loop stops on the step of the first contact, so 0 means time ran out and 2 or more means
    // several tagged volumes were entered in the same step.
    EXPECT_EQ(caught, 1) << e.side << ": the car ended at " << car->transform()->position().x << ", "
                         << car->transform()->position().y << ", " << car->transform()->position().z;
    // The volume has to catch the car below the island's level, not while it is still driving on
    // top.
    EXPECT_LT(car->transform()->position().y, -1) << e.side;
    DestroyImmediate(car->gameObject());
  }
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(ArenaTest, TheBreakablePropsSettleOnTheIslandAndStayWhole) {
  LoadArena();
  SceneObject* props = SceneObject::Find("Breakables");
  ASSERT_NE(props, nullptr);
  // The checks below run per child, so an empty group would pass them all; this minimum rules that
  // out.
  ASSERT_GE(props->transform()->childCount(), 30);
  Steps(150);  // 3 s to settle
  for (Transform* p : props->transform()->children()) {
    Vector3 at = p->position();
    // The half unit below zero leaves room for props whose origin rests slightly under ground
    // level.
    EXPECT_GT(at.y, -0.5f) << p->gameObject()->name() << " fell off the island";
    EXPECT_LT(std::fabs(at.x), 315) << p->gameObject()->name();
    EXPECT_LT(std::fabs(at.z), 145) << p->gameObject()->name();
    EXPECT_TRUE(p->gameObject()->activeSelf()) << p->gameObject()->name() << " broke by itself";
  }
}

}  // namespace
}  // namespace wv::test
