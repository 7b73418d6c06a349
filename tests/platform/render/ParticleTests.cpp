#include <gtest/gtest.h>

#include "core/SceneObject.h"
#include "render/NullBackend.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes();
    InstallRenderer(world.engine(), RenderOptions{});
    GraphicsQuality::SetQualityLevel(5);
  }
  ParticleSystem* load(const std::string& fields) {
    std::string json = R"({"objects": [{"name": "Fx", "components": [{"$type": "ParticleSystem", "randomSeed": 3)" +
                       (fields.empty() ? "" : ", " + fields) + "}]}]}";
    if (!world.Load(json)) return nullptr;
    return SceneObject::Find("Fx")->GetComponent<ParticleSystem>();
  }
  test::TestWorld world;
};

TEST_F(ParticleTest, RateEmitsOverGameTimeAndParticlesDieAfterTheirLifetime) {
  auto* ps = load(R"("emissionRate": 30, "lifetime": 1, "duration": 10)");
  ASSERT_NE(ps, nullptr);
  world.Step(30);  // half a second at 60 frames
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  world.Step(90);  // steady state: one second's worth alive
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  world.Step(70);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(ParticleSystem::totalParticles(), 0);
}

TEST_F(ParticleTest, BurstsFireOncePerCycleAndNotAfterANonLoopingDuration) {
  struct Case {
    const char* what;
    const char* fields;
    int frames;
    int expected;
  };
  const Case cases[] = {
      {"burst at start", R"("emissionRate": 0, "bursts": [{"time": 0, "count": 12}], "lifetime": 100)", 1, 12},
      {"two bursts in order", R"("emissionRate": 0, "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 7}], "lifetime": 100)",
       40, 12},
      {"looping repeats", R"("emissionRate": 0, "duration": 1, "bursts": [{"time": 0.1, "count": 4}], "lifetime": 100)",
       150, 12},
      {"one shot stops", R"("emissionRate": 0, "duration": 1, "loop": false, "bursts": [{"time": 0.1, "count": 4}], "lifetime": 100)",
       150, 4},
      {"emission off", R"("emissionEnabled": false, "bursts": [{"time": 0, "count": 4}])", 30, 0},
      {"not playing on awake", R"("autoPlay": false, "emissionRate": 100)", 30, 0},
  };
  for (const Case& c : cases) {
    auto* ps = load(c.fields);
    ASSERT_NE(ps, nullptr) << c.what;
    world.Step(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
  }
}

TEST_F(ParticleTest, QualityBudgetCapsLiveParticlesAcrossSystems) {
  GraphicsQuality::SetQualityLevel(0);
  int budget = GraphicsQuality::particleBudget();
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "A", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "bursts": [{"time": 0, "count": 100}], "lifetime": 100}]},
    {"name": "B", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "bursts": [{"time": 0, "count": 1000}], "lifetime": 100, "maxParticles": 5000}]}
  ]})"));
  world.Step(2);
  EXPECT_EQ(SceneObject::Find("A")->GetComponent<ParticleSystem>()->particleCount(), 100);
  EXPECT_EQ(ParticleSystem::totalParticles(), budget);
  // The top level allows more: new emission may use the new room.
  GraphicsQuality::SetQualityLevel(5);
  SceneObject::Find("B")->GetComponent<ParticleSystem>()->Emit(200);
  EXPECT_EQ(ParticleSystem::totalParticles(), budget + 200);
}

TEST_F(ParticleTest, ColourOverLifetimeAndDrawnBillboards) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"$type": "Camera"}]},
    {"name": "Fx", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "speed": 0, "lifetime": 2,
      "bursts": [{"time": 0, "count": 3}], "color": [1, 1, 1, 1],
      "colorOverLife": [[1, 0, 0, 1], [0, 0, 1, 0]], "size": 2, "endSize": 0}]}]})"));
  auto* ps = SceneObject::Find("Fx")->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->ColorAt(0), Color(1, 0, 0, 1));
  EXPECT_EQ(ps->ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_EQ(ps->ColorAt(7), Color(0, 0, 1, 0));  // clamped
  world.Step(1);
  auto& views = static_cast<NullBackend*>(Renderer::Get()->backend())->lastViews();
  ASSERT_EQ(views.size(), 1u);
  ASSERT_EQ(views[0].particles.size(), 1u);
  EXPECT_EQ(views[0].particles[0].vertices.size(), 12u);  // three camera-facing quads
  EXPECT_EQ(Renderer::Get()->stats().particlesDrawn, 3);
  // Quads face the camera: corners differ in x and y only.
  auto& v = views[0].particles[0].vertices;
  EXPECT_NEAR(v[0].position.z, v[2].position.z, 1e-5f);
  EXPECT_GT(v[2].position.x - v[0].position.x, 1.9f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  auto run = [&] {
    auto* ps = load(R"("emissionRate": 50, "shape": "Sphere", "gravityScale": 1)");
    world.Step(20);
    std::vector<Vector3> out;
    for (auto& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  auto a = run(), b = run();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace wv
