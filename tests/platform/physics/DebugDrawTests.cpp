#include <cmath>

#include "PhysicsFixture.h"
#include "physics/DebugLineSink.h"
#include "physics/Physics.h"

namespace wv::test {
namespace {

struct LineCollector : DebugLineSink {
  struct L {
    Vector3 from, to;
    Color color;
  };
  std::vector<L> lines;
  void Line(Vector3 from, Vector3 to, Color color) override { lines.push_back({from, to, color}); }
  int Count(Color c) const {
    int n = 0;
    for (auto& l : lines) n += l.color == c;
    return n;
  }
};

using DebugDrawTest = PhysicsTest;

TEST_F(DebugDrawTest, DrawsCollidersContactsAndWheelProbes) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"$type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Crate", "position": [10, 0.5, 0], "components": [{"$type": "Rigidbody"}, {"$type": "BoxCollider"}]},
    {"template": "TestCar", "position": [0, 1, 0]}]})"));
  Steps(30);
  LineCollector sink;
  Physics::DrawDebug(sink);
  // Four wheel probes, each down the wheel's travel and radius.
  ASSERT_EQ(sink.Count(Color::cyan()), 4);
  for (auto& l : sink.lines)
    if (l.color == Color::cyan()) {
      EXPECT_NEAR((l.from - l.to).magnitude(), 0.65f, 1e-4f);
    }
  EXPECT_EQ(sink.Count(Color::blue()), 4);  // their ground contacts
  EXPECT_GT(sink.Count(Color::red()), 0);   // the crate's contact points
  // The crate's outline: an edge from corner to corner along x.
  bool crateEdge = false;
  for (auto& l : sink.lines)
    crateEdge |= std::fabs(l.from.y - 1.0f) < 0.05f && std::fabs(std::fabs(l.from.x - l.to.x) - 1.0f) < 0.05f &&
                 std::fabs(l.from.x - 10) < 0.6f;
  EXPECT_TRUE(crateEdge);
}

}  // namespace
}  // namespace wv::test
