/*
 * Casts rays and balls and tests overlaps against one fixed scene, comparing names, distances,
 * points and normals with values worked out from the box positions. QueryTest loads that scene and
 * runs one step before each test; the tests then call the static Physics queries directly. A layer
 * mask, a length and a trigger setting narrow the results in most of them. The last test uses
 * single raycasts as the reference for the batched form.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "PhysicsFixture.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "core/Text.h"
#include "math/Random.h"

namespace wv::test {
namespace {

// Along +z from the origin: a trigger, two boxes on two layers, a wall far
// away; a box beside the line (only a ball sweeps into it), one behind the
// origin, and a kinematic body at x = 20 whose two parts sit on two layers.
const char* kQueryScene = R"({"objects": [
  {"name": "Zone", "position": [0, 0, 3], "components": [{"$type": "BoxCollider", "isTrigger": true}]},
  {"name": "Near", "position": [0, 0, 5], "components": [{"$type": "BoxCollider"}]},
  {"name": "Far", "position": [0, 0, 10], "layer": "Car", "components": [{"$type": "BoxCollider"}]},
  {"name": "Side", "position": [1.2, 0, 7], "components": [{"$type": "BoxCollider"}]},
  {"name": "Behind", "position": [0, 0, -1.2], "components": [{"$type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 0, 5005], "layer": "Ground", "components": [{"$type": "BoxCollider", "size": [10, 10, 10]}]},
  {"name": "Body", "position": [20, 0, 0], "components": [{"$type": "Rigidbody", "isKinematic": true}],
   "children": [
     {"name": "Hull", "layer": "Car", "components": [{"$type": "BoxCollider"}]},
     {"name": "Tyre", "position": [-2, 0, 0], "layer": "Wheel", "components": [{"$type": "SphereCollider"}]}]},
  {"name": "Sheet", "position": [-20, 0, 0], "components": [{"$type": "MeshCollider", "shape": "Plane", "size": [4, 1, 4]}]}
]})";

class QueryTest : public PhysicsTest {
 protected:
  // A failed load is a fatal failure, and googletest then skips the test body, so the tests can
  // take the scene's objects for granted.
  void SetUp() override {
    ASSERT_TRUE(world.Load(kQueryScene));
    Steps(1);
  }
  static uint32_t Mask(std::initializer_list<std::string_view> names) { return LayerMask::GetMask(names); }
  // "-" stands for a hit without a collider and doubles as the tables' mark for a miss.
  static std::string Name(const RaycastHit& h) { return h.collider ? h.collider->gameObject()->name() : "-"; }
};

constexpr float kInf = Mathf::Infinity;
constexpr auto kCollide = QueryTriggerInteraction::Collide;
constexpr auto kIgnore = QueryTriggerInteraction::Ignore;

// Expected distances run to the near face: Near is centred at z = 5 with half size 0.5, giving
// 4.5, and Tyre sits at 20 - 2 = 18 with radius 0.5, giving 17.5. A collider that contains the
// origin is passed over, and a zero direction or zero length hits nothing.
TEST_F(QueryTest, RaycastFindsTheClosestHitByLengthMaskAndTriggerSetting) {
  struct Case {
    Vector3 origin, direction;
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // "-" for no hit
    float distance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, kInf, LayerMask::Everything, kCollide, "Zone", 2.5f},
      {{0, 0, 0}, {0, 0, 1}, kInf, LayerMask::Everything, kIgnore, "Near", 4.5f},
      {{0, 0, 0}, {0, 0, 2}, 4.6f, LayerMask::Everything, kIgnore, "Near", 4.5f},  // direction need not be unit
      {{0, 0, 0}, {0, 0, 1}, 4.4f, LayerMask::Everything, kIgnore, "-", 0},
      {{0, 0, 0}, {0, 0, 1}, kInf, Mask({"Car"}), kIgnore, "Far", 9.5f},
      {{0, 0, 0}, {0, 0, 1}, 9.0f, Mask({"Car"}), kIgnore, "-", 0},
      {{0, 0, 0}, {0, 0, 1}, kInf, Mask({"Ground"}), kIgnore, "Wall", 5000.0f},  // unlimited reaches far
      {{0, 0, 0}, {0, 0, 1}, 1000.0f, Mask({"Ground"}), kIgnore, "-", 0},
      {{0, 0, 5}, {0, 0, 1}, kInf, LayerMask::Everything, kIgnore, "Far", 4.5f},  // starts inside Near
      {{0, 0, 0}, {1, 0, 0}, kInf, LayerMask::Everything, kIgnore, "Tyre", 17.5f},  // parts of one body
      {{0, 0, 0}, {1, 0, 0}, kInf, Mask({"Car"}), kIgnore, "Hull", 19.5f},
      {{18, 0, 0}, {1, 0, 0}, kInf, LayerMask::Everything, kIgnore, "Hull", 1.5f},  // starts inside Tyre
      {{-20, 1, 0}, {0, -1, 0}, kInf, LayerMask::Everything, kIgnore, "Sheet", 1.0f},  // a mesh, from its face
      {{-20, -1, 0}, {0, 1, 0}, kInf, LayerMask::Everything, kIgnore, "-", 0},         // and from behind
      {{0, 0, 0}, {0, 0, -1}, 0.0f, LayerMask::Everything, kIgnore, "-", 0},
      {{0, 0, 0}, {0, 0, 0}, kInf, LayerMask::Everything, kIgnore, "-", 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    SCOPED_TRACE(std::string("expecting ") + c.expected);
    EXPECT_EQ(found ? Name(hit) : "-", c.expected);
    if (found) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
      // Measures the distance again from the point. With a direction of length 2 this shows that
      // distances are in metres and not in multiples of the direction.
      EXPECT_NEAR((hit.point - c.origin).magnitude(), c.distance, 1e-2f);
    }
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, kInf, Mask({"Car"})));
  // The collider hit belongs to the child Hull, yet rigidbody and transform are those of the
  // parent that carries the body.
  EXPECT_EQ(hit.rigidbody(), Get<Rigidbody>("Body"));
  EXPECT_EQ(hit.transform(), Obj("Body")->transform());
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
}

TEST_F(QueryTest, TriggersFollowTheGlobalSettingUnlessTheQuerySaysOtherwise) {
  RaycastHit hit;
  // Without a trigger argument the query follows the global setting, which lets it hit Zone here
  // and makes it skip Zone after the switch below.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(Name(hit), "Zone");
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(Name(hit), "Near");
  // An explicit Collide wins although the global setting is still off.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, LayerMask::Everything, kCollide));
  EXPECT_EQ(Name(hit), "Zone");
}

TEST_F(QueryTest, RaycastAllReturnsOneHitPerColliderNearestFirst) {
  struct Case {
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<std::string> expected;
  } cases[] = {
      {kInf, LayerMask::Everything, kCollide, {"Zone", "Near", "Far", "Wall"}},
      {kInf, LayerMask::Everything, kIgnore, {"Near", "Far", "Wall"}},
      {9.6f, LayerMask::Everything, kCollide, {"Zone", "Near", "Far"}},
      {kInf, Mask({"Car", "Ground"}), kCollide, {"Far", "Wall"}},
      {2.0f, LayerMask::Everything, kCollide, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    // Starts below any real distance, so the first hit passes the order check.
    float last = -1;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers)) {
      names.push_back(Name(h));
      EXPECT_GE(h.distance, last);
      last = h.distance;
    }
    EXPECT_EQ(names, c.expected);
  }
}

// Distances are the travel of the ball's centre: Near's face at 4.5 minus radius 1 gives 3.5.
// Side's nearest edge is 0.7 off the line, so the ball touches it sqrt(1 - 0.49) = 0.71 m before z
// = 6.5, at about 5.79.
TEST_F(QueryTest, SphereCastAllSweepsAWideBallAndReportsWhatItStartsIn) {
  std::vector<RaycastHit> hits = Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, kInf, LayerMask::Everything, kCollide);
  ASSERT_FALSE(hits.empty());
  // The box behind the origin overlaps the ball where it starts.
  EXPECT_EQ(Name(hits[0]), "Behind");
  // A collider overlapped at the start has no meaningful touch point: it reports distance 0, a
  // zero point and a normal set against the sweep.
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].point, Vector3());
  EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
  // The rest in the order the world found them, each once, at the ball's travel.
  std::map<std::string, float> distances;
  for (size_t i = 1; i < hits.size(); ++i) distances[Name(hits[i])] = hits[i].distance;
  // A collider reported twice would collapse into one map key and leave the map smaller than the
  // list.
  EXPECT_EQ(distances.size(), hits.size() - 1);
  std::map<std::string, float> expected{{"Zone", 1.5f}, {"Near", 3.5f}, {"Side", 6.5f - std::sqrt(1.0f - 0.7f * 0.7f)}, {"Far", 8.5f}, {"Wall", 4999.0f}};
  ASSERT_EQ(distances.size(), expected.size());
  for (auto& [name, d] : expected) EXPECT_NEAR(distances[name], d, 0.05f) << name;
  // The same sweep again gives the same order.
  std::vector<RaycastHit> again = Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, kInf, LayerMask::Everything, kCollide);
  ASSERT_EQ(again.size(), hits.size());
  for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(again[i].collider, hits[i].collider);

  // Length, mask and triggers.
  auto names = [](const std::vector<RaycastHit>& hs) {
    std::vector<std::string> out;
    for (auto& h : hs) out.push_back(Name(h));
    // Hits do not come sorted by distance, so names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, 100.0f, LayerMask::Everything, kIgnore)),
            (std::vector<std::string>{"Behind", "Far", "Near", "Side"}));
  EXPECT_EQ(names(Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1}, kInf, Mask({"Car"}), kCollide)),
            (std::vector<std::string>{"Far"}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, hit, kInf, Mask({"Car"})));
  EXPECT_EQ(Name(hit), "Far");
  // The point lies on Far's near face at z = 9.5, although the ball's centre has travelled only
  // 8.5.
  EXPECT_NEAR(hit.point.z, 9.5f, 0.05f);
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesTheBall) {
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The ball is wholly inside Near and touches none of its faces; the overlap counts the solid
  // volume.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 5}, 0.1f)), (std::vector<std::string>{"Near"}));  // inside
  // Side's closest edge is at (0.7, 0, 6.5), sqrt(0.49 + 6.25) = 2.6 m from the centre and so
  // within reach. Far begins 5.5 m away and stays out, which is also why the "Car" mask below
  // finds nothing.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 3.0f)), (std::vector<std::string>{"Near", "Side", "Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 3.0f, LayerMask::Everything, kIgnore)),
            (std::vector<std::string>{"Near", "Side"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 4}, 3.0f, Mask({"Car"})).empty());
  // Hull's face at 19.5 and Tyre's surface at 18.5 are both 0.5 m from the centre, so a radius of
  // 0.6 reaches the two parts of the one body.
  EXPECT_EQ(names(Physics::OverlapSphere({19, 0, 0}, 0.6f)), (std::vector<std::string>{"Hull", "Tyre"}));
}

TEST_F(QueryTest, QueriesSeeNewCollidersAtOnceAndMovedOnesAfterASync) {
  SceneObject* fresh = SceneObject::Create("Fresh");
  fresh->transform()->SetPosition({0, 0, 1.5f});
  // The front face lies at z = 1.4, ahead of Zone at 2.5, so the ray must meet this box first,
  // with no step run since it was made.
  fresh->AddComponent<BoxCollider>()->size = {1, 1, 0.2f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(Name(hit), "Fresh");
  Destroy(fresh);
  // Lets the destruction take effect; otherwise Fresh would still be the nearest hit in the
  // queries that follow.
  Steps(1);
  // A moved collider is seen where the last step left it until transforms sync.
  Obj("Near")->transform()->SetPosition({0, 0, 50});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, LayerMask::Everything, kIgnore));
  EXPECT_EQ(Name(hit), "Near");
  Physics::SyncTransforms();
  // With Near now at z = 50, Far is the first solid box on the line.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, kInf, LayerMask::Everything, kIgnore));
  EXPECT_EQ(Name(hit), "Far");
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// The fixed seed keeps the random rays repeatable. Each batch result is checked against a single
// Raycast with the same arguments, so the test needs no table of expected hits.
TEST_F(QueryTest, ABatchOfRaysFindsWhatEachRayWouldFindAlone) {
  // Rays from around the scene, most aimed near one of its objects, some short,
  // some unlimited, with every mask and trigger setting; plus rays that cannot be cast.
  RandomStream random(7);
  const Vector3 targets[] = {{0, 0, 3},  {0, 0, 5},  {0, 0, 10}, {1.2f, 0, 7},    {0, 0, -1.2f},
                             {20, 0, 0}, {18, 0, 0}, {-20, 0, 0}, {0, 0, 5005}};
  std::vector<RayQuery> rays;
  for (int i = 0; i < 150; ++i) {
    Vector3 from(random.Range(-25.0f, 25.0f), random.Range(-2.0f, 4.0f), random.Range(-5.0f, 15.0f));
    Vector3 aim = targets[i % 9] + random.InsideUnitSphere() * 1.2f;
    // Every tenth ray gets a random direction instead of an aim. The aimed directions are left at
    // full length, so the batch must cope with directions that are not unit vectors.
    Vector3 dir = i % 10 == 0 ? random.OnUnitSphere() : aim - from;
    float len = i % 4 == 0 ? kInf : random.Range(0.5f, 40.0f);
    rays.push_back({from, dir, len});
  }
  rays.push_back({Vector3(0, 0, 0), Vector3(0, 0, 0), 10});
  rays.push_back({Vector3(0, 0, 0), Vector3(0, 0, 1), 0});
  const uint32_t masks[] = {LayerMask::Everything, Mask({"Default"}), Mask({"Car", "Wheel"}), Mask({"Ground"})};
  int compared = 0, hitting = 0;
  for (uint32_t mask : masks)
    for (auto triggers : {QueryTriggerInteraction::Ignore, kCollide}) {
      std::vector<RaycastHit> hits(rays.size());
      // RaycastMany fills a plain bool array, which std::vector<bool> cannot provide because it
      // packs its values into bits.
      std::unique_ptr<bool[]> found(new bool[rays.size()]);
      int n = Physics::RaycastMany(rays.data(), static_cast<int>(rays.size()), hits.data(), found.get(), mask, triggers);
      int count = 0;
      for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(Str("ray ", i, " mask ", mask));
        RaycastHit alone;
        bool one = Physics::Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance, mask, triggers);
        // Fatal on a mismatch, because the hit entry is compared only where both forms agree that
        // there is one.
        ASSERT_EQ(found[i], one);
        ++compared;
        if (!one) continue;
        ++count;
        EXPECT_EQ(Name(hits[i]), Name(alone));
        EXPECT_NEAR(hits[i].distance, alone.distance, 1e-3f);
        EXPECT_LT((hits[i].point - alone.point).magnitude(), 1e-2f);
        EXPECT_LT((hits[i].normal - alone.normal).magnitude(), 1e-3f);
      }
      // The return value is the number of rays that hit, not the number cast.
      EXPECT_EQ(n, count);
      hitting += count;
    }
  EXPECT_GT(hitting, 100) << "the rays meet the scene often enough to mean something";
  // Four masks times two trigger settings make 8 passes over 152 rays, 1216 comparisons; a smaller
  // number would mean rays were skipped.
  EXPECT_EQ(compared, 8 * static_cast<int>(rays.size()));
}

}  // namespace
}  // namespace wv::test
