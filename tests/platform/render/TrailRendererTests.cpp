// The ribbon a moving object leaves: points laid as it moves, aged out, drawn
// as a strip that faces the camera, narrowing and fading toward the tail, and
// gone when the object is switched off.
#include <gtest/gtest.h>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/MeshRenderer.h"
#include "render/NullBackend.h"
#include "render/Renderer.h"
#include "render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

class TrailTest : public ::testing::Test {
 protected:
  TrailTest() {
    RegisterRenderTypes();
    InstallRenderer(world.engine(), RenderOptions{});
    // The camera looks down on the trail's line from above; the trail runs along +z.
    EXPECT_TRUE(world.Load(R"({"objects": [
      {"name": "Cam", "position": [0, 40, 10], "rotation": [90, 0, 0], "components": [{"$type": "Camera"}]},
      {"name": "Rocket", "children": [{"name": "Trail", "components": [
        {"$type": "MeshHolder"}, {"$type": "MeshRenderer", "material": "builtin/particle"},
        {"$type": "TrailRenderer", "time": 0.5, "startWidth": 1, "endWidth": 3, "minVertexDistance": 0.5,
         "colorOverLife": ["#ffffffff", "#ffffff00"]}]}]}]})"));
    rocket = SceneObject::Find("Rocket")->transform();
    trail = SceneObject::Find("Rocket/Trail")->GetComponent<TrailRenderer>();
  }
  // Moves the rocket along +z at `speed` m/s for `frames` frames of 0.02 s.
  void Fly(float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      rocket->SetPosition(rocket->position() + Vector3(0, 0, speed * 0.02f));
      world.Step(1, 0.02);
    }
  }
  Mesh* mesh() const { return trail->GetComponent<MeshRenderer>()->mesh(); }

  test::TestWorld world;
  Transform* rocket = nullptr;
  TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, PointsFollowTheObjectAndLiveForTheTrailsTime) {
  world.Step(1, 0.02);
  EXPECT_EQ(trail->points().size(), 1u);
  Fly(10, 10);  // 0.2 m a frame: a new point every 0.6 m (three frames)
  ASSERT_GE(trail->points().size(), 4u);
  EXPECT_EQ(trail->points().back().position, rocket->position()) << "the head is where the object is";
  for (size_t i = 1; i + 1 < trail->points().size(); ++i)
    EXPECT_GE((trail->points()[i].position - trail->points()[i - 1].position).magnitude(), 0.5f - 1e-4f);
  Fly(10, 40);  // 0.8 s more: only the last half second is left
  float now = world.engine().time().time;
  EXPECT_LE(now - trail->points().front().born, 0.5f + 1e-4f);
  EXPECT_NEAR(trail->points().back().position.z - trail->points().front().position.z, 5, 0.7f);
}

TEST_F(TrailTest, TheStripFacesTheCameraWidensAndFadesTowardTheTail) {
  Fly(20, 30);
  Mesh* m = mesh();
  ASSERT_TRUE(m);
  const size_t n = trail->points().size();
  ASSERT_EQ(m->vertices.size(), n * 2);
  EXPECT_EQ(m->triangles.size(), (n - 1) * 6);
  EXPECT_EQ(m->Validate(), "");
  // Seen from above, the strip spreads sideways (x), flat to the view.
  Vector3 tailL = m->vertices[0], tailR = m->vertices[1];
  Vector3 headL = m->vertices[2 * n - 2], headR = m->vertices[2 * n - 1];
  EXPECT_NEAR(std::fabs(headR.x - headL.x), 1, 1e-3f);
  EXPECT_NEAR(headR.y, headL.y, 1e-4f);
  EXPECT_GT(std::fabs(tailR.x - tailL.x), 2.5f) << "wider toward the tail";
  EXPECT_EQ(m->colors[2 * n - 1].a, 255);
  EXPECT_LT(m->colors[0].a, 40) << "faded toward the tail";
  auto& views = static_cast<NullBackend*>(Renderer::Get()->backend())->lastViews();
  ASSERT_EQ(views.size(), 1u);
  ASSERT_EQ(views[0].transparent.size(), 1u) << "drawn, and see-through";
}

TEST_F(TrailTest, SwitchingTheObjectOffClearsItsTrail) {
  Fly(20, 20);
  ASSERT_GT(trail->points().size(), 2u);
  rocket->gameObject()->SetActive(false);
  EXPECT_TRUE(trail->points().empty());
  // Put somewhere else and switched on again (a pooled object): no streak from the old place.
  rocket->SetPosition(Vector3(100, 0, 0));
  rocket->gameObject()->SetActive(true);
  world.Step(1, 0.02);
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_EQ(trail->points().front().position, Vector3(100, 0, 0));
  EXPECT_TRUE(mesh()->vertices.empty());
}

TEST_F(TrailTest, ATrailThatCannotBeDrawnFailsTheLoad) {
  for (const char* fields : {R"("time": 0)", R"("startWidth": -1)", R"("maxPoints": 1)"}) {
    SCOPED_TRACE(fields);
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(
        std::string(R"({"objects": [{"name": "Smoke", "components": [{"$type": "TrailRenderer", )") + fields + "}]}]}",
        "Broken", &err));
    EXPECT_NE(err.find("'Smoke'"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace wv
