/*
 * Steps small scenes at 60 frames a second and compares the live particles with counts worked out
 * by hand. Particles come from three sources: a steady rate, timed bursts, and direct Emit or
 * EmitAt calls. All of them are held to the system's own maximum and to a budget shared by every
 * system, which follows the quality level. Drawing is checked through the batches the NullBackend
 * keeps of the last frame, so a step has to run before they are read.
 */
#include <gtest/gtest.h>

#include <cmath>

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
    // The quality level is static and some tests lower it, so each test starts again from the top
    // level with its larger budget.
    GraphicsQuality::SetQualityLevel(5);
  }
  // Loads a scene with one particle system, adding the given JSON fields to a fixed random seed so
  // that a run can be repeated. Returns null when the scene does not load; the component belongs
  // to the world and is not to be deleted.
  ParticleSystem* load(const std::string& fields) {
    // The comma goes in only when there are fields to follow it, since a trailing comma would make
    // the JSON invalid.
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
  // 30 a second for 30 frames of 1/60 s is 15; one either way allows for where a frame boundary
  // falls.
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  world.Step(90);  // steady state: one second's worth alive
  // Births and deaths balance at rate times lifetime, 30 * 1.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  // 70 frames are about 1.17 s, longer than the one-second lifetime, so even the last particle
  // emitted is gone.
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
  // A lifetime of 100 s means nothing dies during a case, so the count is the total emitted. The
  // looping case runs 150 frames, 2.5 s, and its burst fires at 0.1, 1.1 and 2.1 s: 3 * 4 = 12.
  // Without the loop only the first of these happens.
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
  // Together the systems ask for 1100. The first gets its full 100 and the second only what is
  // left of the budget.
  EXPECT_EQ(ParticleSystem::totalParticles(), budget);
  // The top level allows more: new emission may use the new room.
  GraphicsQuality::SetQualityLevel(5);
  // B's own maximum of 5000 is out of the way, so these 200 depend on the budget alone. The
  // variable still holds the lower level's figure, hence the sum below.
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
  // The argument is the fraction of life gone. Halfway, every channel is the mean of the two
  // colours, alpha included.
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
  // The size falls from 2 to 0 over 2 s, so after a single frame it is still about 1.98 or more.
  EXPECT_GT(v[2].position.x - v[0].position.x, 1.9f);
}

TEST_F(ParticleTest, EmittedAtAPointWithItsTintAndSpeedWithinTheLimits) {
  // With a speed of 0 the system adds no motion of its own, leaving only the velocity passed to
  // EmitAt.
  auto* ps = load(R"("emissionRate": 0, "speed": 0, "lifetime": 10, "maxParticles": 20, "speedRandom": 0.5)");
  ASSERT_NE(ps, nullptr);
  Color dust(0.7f, 0.6f, 0.4f, 0.5f);
  ps->EmitAt({5, 1, -3}, {0, 2, 0}, 8, dust);
  ASSERT_EQ(ps->particleCount(), 8);
  for (const Particle& p : ps->particles()) {
    EXPECT_EQ(p.position, Vector3(5, 1, -3));
    EXPECT_EQ(p.tint, dust);
    // The system's spread of speeds: 1..3 m/s up, never sideways.
    EXPECT_GE(p.velocity.y, 1 - 1e-5f);
    EXPECT_LE(p.velocity.y, 3 + 1e-5f);
    // The random factor, 0.5 to 1.5, scales the velocity as a whole, so an axis that was zero
    // stays exactly zero.
    EXPECT_EQ(p.velocity.x, 0);
  }
  // No more than maxParticles, nor past the quality level's budget.
  ps->EmitAt({0, 0, 0}, {}, 100);
  // 8 are alive already, so of the 100 asked for only 12 fit.
  EXPECT_EQ(ps->particleCount(), 20);
  GraphicsQuality::SetQualityLevel(0);
  // The large maximum takes the system's own limit out of play, leaving the shared budget as the
  // one that stops it.
  auto* other = load(R"("emissionRate": 0, "lifetime": 10, "maxParticles": 100000)");
  other->EmitAt({0, 0, 0}, {}, 100000);
  EXPECT_EQ(ParticleSystem::totalParticles(), GraphicsQuality::particleBudget());
  // The tint colours what is drawn.
  GraphicsQuality::SetQualityLevel(5);
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Cam", "position": [0, 0, -10], "components": [{"$type": "Camera"}]},
    {"name": "Fx", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "lifetime": 10, "color": [1, 1, 1, 1]}]}]})"));
  SceneObject::Find("Fx")->GetComponent<ParticleSystem>()->EmitAt({0, 0, 0}, {}, 1, Color(0, 1, 0, 1));
  world.Step(1);
  auto& views = static_cast<NullBackend*>(Renderer::Get()->backend())->lastViews();
  ASSERT_EQ(views.at(0).particles.size(), 1u);
  // White multiplied by the green tint leaves pure green.
  EXPECT_EQ(views[0].particles[0].vertices[0].color, Color32(0, 255, 0, 255));
}

TEST_F(ParticleTest, DragSlowsSpinTurnsAndSparksAreDrawnOutAlongTheirMotion) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"$type": "Camera"}]},
    {"name": "Slow", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "lifetime": 10, "drag": 1}]},
    {"name": "Spin", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "lifetime": 10, "spinSpeed": 90}]},
    {"name": "Spark", "components": [{"$type": "ParticleSystem", "emissionRate": 0, "lifetime": 10, "size": 0.1,
      "stretch": 0.1}]}]})"));
  auto* slow = SceneObject::Find("Slow")->GetComponent<ParticleSystem>();
  auto* spin = SceneObject::Find("Spin")->GetComponent<ParticleSystem>();
  auto* spark = SceneObject::Find("Spark")->GetComponent<ParticleSystem>();
  slow->EmitAt({0, 0, 0}, {10, 0, 0}, 1);
  spin->EmitAt({0, 0, 0}, {}, 1);
  spark->EmitAt({0, 0, 0}, {20, 0, 0}, 1);
  // Remembered because a particle need not start at angle 0; only the difference is tested.
  float angle = spin->particles()[0].angle;
  world.Step(30);  // half a second
  // A drag of 1 keeps (1 - dt) of the speed each frame: about 60 % after half a second.
  EXPECT_NEAR(slow->particles()[0].velocity.x, 10 * std::pow(1 - 1.0f / 60, 30), 0.05f);
  // Without drag it would have covered 10 * 0.5 = 5 m.
  EXPECT_LT(slow->particles()[0].position.x, 5);
  float turned = spin->particles()[0].angle - angle;
  // Compared with the particle's own spin, as spinSpeed is only the upper limit of what a particle
  // is given.
  EXPECT_NEAR(std::fabs(turned), std::fabs(spin->particles()[0].spin) * 0.5f, 0.01f);
  EXPECT_LE(std::fabs(spin->particles()[0].spin), 90);
  // The spark's quad: long along its motion (0.1 s of it, 2 m), thin across.
  world.Step(1);
  const ParticleBatch* batch = nullptr;
  // Batches are not looked up by system here, so the spark is recognised by shape: a single quad
  // whose opposite corners lie more than 1 apart in x.
  for (auto& b : static_cast<NullBackend*>(Renderer::Get()->backend())->lastViews().at(0).particles)
    if (b.vertices.size() == 4 && std::fabs(b.vertices[0].position.x - b.vertices[2].position.x) > 1) batch = &b;
  ASSERT_NE(batch, nullptr);
  Vector3 a = batch->vertices[0].position, c = batch->vertices[2].position;
  // 20 m/s * 0.1 s gives 2 m of trail, and the size adds 0.1.
  EXPECT_NEAR(std::fabs(c.x - a.x), 2.0f + 0.1f, 0.05f);
  EXPECT_LT(std::fabs(c.y - a.y) + std::fabs(c.z - a.z), 0.15f);
  Bounds b;
  ASSERT_TRUE(spark->worldBounds(b));
  // An extent is a half size, so the bounds reach further than the drawn quad, which extends only
  // about 1.05 to either side of its middle.
  EXPECT_GE(b.extents.x, 1.9f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  // Each call loads the scene anew, so the system starts again from the same seed. The result
  // lists six numbers for each particle, in the order the system holds them.
  auto run = [&] {
    auto* ps = load(R"("emissionRate": 50, "shape": "Sphere", "gravityScale": 1, "sizeRandom": 0.5,
      "lifetimeRandom": 0.3, "speedRandom": 0.4, "spinSpeed": 30)");
    world.Step(20);
    std::vector<float> out;
    for (auto& p : ps->particles())
      for (float f : {p.position.x, p.position.y, p.position.z, p.size, p.lifetime, p.angle}) out.push_back(f);
    return out;
  };
  auto a = run(), b = run();
  // Two empty runs would be equal as well and prove nothing.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace wv
