// The skid-mark ring and its strip mesh, and the wheel reporters on real
// player cars sliding on flat ground.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "core/Transform.h"
#include "effects/CarEffectsFitter.h"
#include "effects/LightsController.h"
#include "effects/SAICSkidmarks.h"
#include "effects/SAICWheelSkidmarks.h"
#include "physics/Rigidbody.h"
#include "render/Mesh.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleWheel.h"

namespace wv::test {
namespace {

std::string Marks(const std::string& fields = "", const std::string& name = "Skidmarks") {
  return R"({"name": ")" + name + R"(", "position": [3, 1, -2], "rotation": [0, 40, 0], "scale": [2, 2, 2], "components": [{"$type": "MeshHolder"},
      {"$type": "MeshRenderer", "material": "builtin/skidmark"}, {"$type": "SAICSkidmarks")" +
         (fields.empty() ? "" : ", " + fields) + "}]}";
}

const Vector3 kUp{0, 1, 0};

// The drawn quads of a strip mesh: the first vertex of each, in triangle order.
std::vector<uint32_t> Quads(const Mesh& m) {
  std::vector<uint32_t> out;
  for (size_t t = 0; t + 6 <= m.triangles.size(); t += 6) out.push_back(m.triangles[t]);
  return out;
}

class SkidmarkTest : public EffectsTest {
 protected:
  SAICSkidmarks* Load(const std::string& fields = "") {
    EXPECT_TRUE(LoadObjects(Marks(fields)));
    return Get<SAICSkidmarks>("Skidmarks");
  }
  // One strip of `n` sections along +z, one metre apart; returns the last number.
  static int Strip(SAICSkidmarks* m, int n, float x = 0, float intensity = 0.5f) {
    int last = -1;
    for (int i = 0; i < n; ++i) last = m->AddSkidMark({x, 0, static_cast<float>(i)}, kUp, intensity, last);
    return last;
  }
};

TEST_F(SkidmarkTest, SectionsAreNumberedLiftedAndCapped) {
  SAICSkidmarks* m = Load();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->skidmarks.size(), 1024u);
  EXPECT_EQ(m->AddSkidMark({1, 0, 0}, kUp, 2.5f, -1), 0);
  EXPECT_FLOAT_EQ(m->skidmarks[0].intensity, 1.0f);  // capped
  EXPECT_NEAR(m->skidmarks[0].pos.y, 0.02f, 1e-6f);  // lifted along the normal
  EXPECT_EQ(m->AddSkidMark({1, 0, 1}, kUp, -0.1f, 0), -1);  // a negative intensity adds nothing
  EXPECT_EQ(m->numMarks, 1);
  EXPECT_EQ(m->AddSkidMark({1, 0, 1}, kUp, 0.0f, 0), 1);
  EXPECT_EQ(m->skidmarks[1].lastIndex, 0);
}

TEST_F(SkidmarkTest, AStripStartsWithNoAreaAndJoinsItsSections) {
  SAICSkidmarks* m = Load();
  int a = m->AddSkidMark({0, 0, 0}, kUp, 0.4f, -1);
  Frames(1);
  EXPECT_TRUE(Quads(*m->mesh()).empty());  // a lone first section draws nothing
  int b = m->AddSkidMark({0, 0, 1}, kUp, 0.6f, a);
  m->AddSkidMark({0, 0, 2}, kUp, 0.8f, b);
  // The first section takes the second one's edges: its quad has no area.
  EXPECT_EQ(m->skidmarks[0].posl, m->skidmarks[1].posl);
  EXPECT_EQ(m->skidmarks[0].posr, m->skidmarks[1].posr);
  EXPECT_EQ(m->skidmarks[0].tangent, m->skidmarks[1].tangent);
  // The edges stand across the strip, markWidth apart.
  EXPECT_NEAR((m->skidmarks[2].posl - m->skidmarks[2].posr).magnitude(), 0.275f, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(m->skidmarks[2].posl - m->skidmarks[2].posr, Vector3(0, 0, 1)), 0, 1e-5f);
  Frames(1);
  Mesh* mesh = m->mesh();
  ASSERT_EQ(Quads(*mesh).size(), 2u);
  EXPECT_EQ(mesh->Validate(), "");
  // The second quad: predecessor's left, right, then the section's left, right.
  uint32_t d = Quads(*mesh)[1];
  EXPECT_EQ(mesh->vertices[d], m->skidmarks[1].posl);
  EXPECT_EQ(mesh->vertices[d + 1], m->skidmarks[1].posr);
  EXPECT_EQ(mesh->vertices[d + 2], m->skidmarks[2].posl);
  EXPECT_EQ(mesh->vertices[d + 3], m->skidmarks[2].posr);
  std::vector<uint32_t> second(mesh->triangles.begin() + 6, mesh->triangles.end());
  EXPECT_EQ(second, (std::vector<uint32_t>{d, d + 2, d + 1, d + 2, d + 3, d + 1}));
  EXPECT_EQ(mesh->uv[d + 2], Vector2(0, 1));
  EXPECT_EQ(mesh->colors[d].a, 153);      // 0.6: the predecessor's darkness
  EXPECT_EQ(mesh->colors[d + 3].a, 204);  // 0.8
  EXPECT_EQ(mesh->colors[d + 3].r, 0);
}

TEST_F(SkidmarkTest, TheRingOverwritesItsOldestSections) {
  // A ring of 4: section n lives in slot n % 4, and a quad is drawn while its
  // predecessor's number is above numMarks - 4 (once the ring is full that
  // drops the strip's first quad, which has no area anyway).
  struct Case {
    int sections, quads;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {9, 2}};
  for (const Case& c : cases) {
    SAICSkidmarks* m = Load("\"maxMarks\": 4");
    int last = Strip(m, c.sections);
    EXPECT_EQ(last, c.sections - 1) << c.sections;
    m->RebuildMesh();
    EXPECT_EQ(Quads(*m->mesh()).size(), static_cast<size_t>(c.quads)) << c.sections << " sections";
    if (c.sections > 4) {
      // The newest section took the oldest one's slot.
      EXPECT_NEAR(m->skidmarks[static_cast<size_t>(last % 4)].pos.z, static_cast<float>(last), 1e-5f);
    }
  }
}

TEST_F(SkidmarkTest, AStripWhoseStartWasOverwrittenLosesItsQuads) {
  SAICSkidmarks* m = Load("\"maxMarks\": 8");
  Strip(m, 3, 0);   // sections 0..2: two quads
  Strip(m, 6, 5);   // sections 3..8: the ninth overwrote section 0
  m->RebuildMesh();
  // Section 8 took section 0's slot, so the older strip's quads (whose
  // predecessors 0 and 1 are not above 9 - 8) are gone; the newer strip's
  // five quads remain.
  const Mesh& mesh = *m->mesh();
  EXPECT_EQ(Quads(mesh).size(), 5u);
  for (uint32_t i : mesh.triangles) EXPECT_NEAR(std::fabs(mesh.vertices[i].x), 5, 0.2f);
}

TEST_F(SkidmarkTest, TheStripFadesWithIntensityAndBeforeItIsOverwritten) {
  SAICSkidmarks* m = Load("\"maxMarks\": 8, \"fadeMarks\": 4");
  int last = -1;
  for (int i = 0; i < 8; ++i) last = m->AddSkidMark({0, 0, static_cast<float>(i)}, kUp, 1.0f, last);
  m->RebuildMesh();
  const Mesh& mesh = *m->mesh();
  ASSERT_EQ(Quads(mesh).size(), 6u);
  // Quads are in slot order: quad k joins sections k + 1 and k + 2. The
  // newest sections are fully dark, the oldest four fade out step by step.
  std::vector<int> far, near;
  for (uint32_t d : Quads(mesh)) {
    far.push_back(mesh.colors[d].a);
    near.push_back(mesh.colors[d + 2].a);
  }
  EXPECT_EQ(far, (std::vector<int>{102, 153, 204, 255, 255, 255}));
  EXPECT_EQ(near, (std::vector<int>{153, 204, 255, 255, 255, 255}));
  // Without a fade the same ring is dark throughout; a lighter slip is lighter.
  SAICSkidmarks* plain = Load("\"maxMarks\": 8");
  Strip(plain, 8, 0, 0.25f);
  plain->RebuildMesh();
  for (uint32_t i : plain->mesh()->triangles) EXPECT_EQ(plain->mesh()->colors[i].a, 64);
}

TEST_F(SkidmarkTest, TheMeshIsRebuiltOncePerFrameOnlyAfterNewSections) {
  SAICSkidmarks* m = Load();
  Frames(1);
  EXPECT_EQ(m->rebuildCount(), 0);
  Strip(m, 10);
  EXPECT_EQ(m->rebuildCount(), 0);  // not while the frame runs
  Frames(1);
  EXPECT_EQ(m->rebuildCount(), 1);
  EXPECT_FALSE(m->updated);
  Frames(3);
  EXPECT_EQ(m->rebuildCount(), 1);
  m->AddSkidMark({0, 0, 20}, kUp, 1, 9);
  Frames(1);
  EXPECT_EQ(m->rebuildCount(), 2);
  // The strip is in world coordinates: the manager went to the origin, unturned and unscaled.
  Transform* t = SceneObject::Find("Skidmarks")->transform();
  EXPECT_EQ(t->position(), Vector3::zero());
  EXPECT_EQ(t->rotation(), Quaternion::identity());
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(SkidmarkTest, RebuildingEveryFrameDrawsWhatOneRebuildAtTheEndDraws) {
  // Two rings fed the same wheels' sections (strips that end and start again,
  // the ring overwritten four times, the oldest fading): one rebuilt after
  // every step (rewriting the changed slots only), one rebuilt once.
  const std::string fields = "\"maxMarks\": 96, \"fadeMarks\": 24";
  ASSERT_TRUE(LoadObjects(Marks(fields) + "," + Marks(fields, "Skidmark2")));
  auto* each = Get<SAICSkidmarks>("Skidmarks");
  auto* once = Get<SAICSkidmarks>("Skidmark2");
  ASSERT_NE(each, once);
  int last[2][6] = {{-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}};
  for (int step = 0; step < 70; ++step) {
    for (int w = 0; w < 6; ++w) {
      bool slips = (step * 7 + w * 3) % 11 != 0;
      Vector3 p(w * 2.0f + std::sin(step * 0.3f), 0, step * 0.5f);
      float intensity = 0.2f + 0.1f * static_cast<float>((step + w) % 8);
      for (int k = 0; k < 2; ++k) last[k][w] = slips ? (k ? once : each)->AddSkidMark(p, kUp, intensity, last[k][w]) : -1;
    }
    each->RebuildMesh();
  }
  once->RebuildMesh();
  const Mesh &a = *each->mesh(), &b = *once->mesh();
  ASSERT_EQ(a.triangles, b.triangles);
  ASSERT_GT(a.triangles.size(), 100u);
  for (uint32_t i : a.triangles) {
    EXPECT_EQ(a.vertices[i], b.vertices[i]) << i;
    EXPECT_EQ(a.colors[i].a, b.colors[i].a) << i;
    EXPECT_EQ(a.normals[i], b.normals[i]) << i;
  }
  EXPECT_EQ(a.bounds(), b.bounds());
}

TEST_F(SkidmarkTest, ARingSizeOutOfRangeIsKeptInBounds) {
  struct Case {
    const char* value;
    size_t size;
  } cases[] = {{"0", 1}, {"-5", 1}, {"1000000000", SAICSkidmarks::kMaxRing}};
  for (const Case& c : cases) {
    SAICSkidmarks* m = Load(std::string("\"maxMarks\": ") + c.value);
    EXPECT_EQ(m->skidmarks.size(), c.size) << c.value;
    Strip(m, 5);
    m->RebuildMesh();
    EXPECT_EQ(m->mesh()->Validate(), "");
  }
}

// Reporters on the vehicle package's cars (fitted by CarEffectsFitter).
class WheelReporterTest : public SkidmarkTest {
 protected:
  const char* kGround = R"({"name": "Ground", "layer": "Ground", "static": true, "position": [0, -0.5, 0],
    "components": [{"$type": "BoxCollider", "size": [4000, 1, 4000]}]})";
  CarController* car = nullptr;

  void SetUpScene(bool withMarks = true) {
    std::string objects = std::string(kGround);
    if (withMarks)
      objects += "," + std::string(R"({"name": "Skidmarks", "components": [{"$type": "MeshHolder"},
        {"$type": "MeshRenderer", "material": "builtin/skidmark"}, {"$type": "SAICSkidmarks", "maxMarks": 4096},
        {"$type": "CarEffectsFitter", "brakeGlow": "BrakeGlow"}]})");
    else
      objects += "," + std::string(R"({"name": "Fitter", "components": [{"$type": "CarEffectsFitter"}]})");
    ASSERT_TRUE(LoadObjects(objects));
    car = VehicleRegistry::Spawn("PlayerCar1", {0, 1, 0}, Quaternion::identity(), true, true, true);
    ASSERT_NE(car, nullptr) << testing::PrintToString(world.log().Lines(LogType::Error));
    car->externalController = true;
    Frames(60);  // settle
  }
  void Drive(float seconds, float gas, float steer = 0, float handbrake = 0, float brake = 0) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
      car->gasInput = gas;
      car->steerInput = steer;
      car->handbrakeInput = handbrake;
      car->brakeInput = brake;
      Frames(1);
    }
  }
  std::vector<SAICWheelSkidmarks*> reporters() const {
    return car->gameObject()->GetComponentsInChildren<SAICWheelSkidmarks>(true);
  }
};

TEST_F(WheelReporterTest, MarksAppearOnlyWhileTheWheelsSlipOnTheGround) {
  SetUpScene();
  SAICSkidmarks* marks = SAICSkidmarks::current();
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(reporters().size(), 4u);
  EXPECT_EQ(marks->numMarks, 0);  // standing still
  // Rolling straight at a steady pace: the tyres grip.
  Drive(3, 0.5f);
  Drive(1, 0.15f);
  int rolling = marks->numMarks;
  EXPECT_EQ(rolling, 0);
  // A handbrake turn at speed slides the rear wheels.
  Drive(4, 1);
  EXPECT_GT(car->speed(), 50);
  Drive(1.0f, 0, 1, 1);
  EXPECT_GT(marks->numMarks, 20);
  // Consecutive sections of one wheel are linked into a strip.
  bool linked = false;
  for (int i = 1; i < marks->numMarks; ++i)
    if (marks->skidmarks[static_cast<size_t>(i)].lastIndex >= 0) linked = true;
  EXPECT_TRUE(linked);
  for (auto* r : reporters()) EXPECT_EQ(r->skidmarks.get(), marks);
  // Thrown into the air while sliding sideways, no wheel marks the ground.
  car->rigidbody()->SetVelocity(Vector3(15, 0, 0));
  car->transform()->SetPosition(car->transform()->position() + Vector3(0, 30, 0));
  Frames(1);
  int before = marks->numMarks;
  Frames(10);
  EXPECT_EQ(marks->numMarks, before);
  for (auto* r : reporters()) EXPECT_EQ(r->lastSkidmark, -1);
}

TEST_F(WheelReporterTest, WithoutAManagerTheWheelsSayMarksWillNotBeDrawn) {
  SetUpScene(false);
  EXPECT_EQ(reporters().size(), 4u);
  EXPECT_TRUE(world.log().Contains("will not be drawn"));
  Drive(2, 1);
  Drive(0.6f, 0, 1, 1);  // sliding, and nothing breaks
  for (auto* r : reporters()) EXPECT_EQ(r->lastSkidmark, -1);
}

TEST_F(WheelReporterTest, BrakeGlowShowsWhileTheBrakeIsDown) {
  SetUpScene();
  auto* lights = car->gameObject()->GetComponentInChildren<LightsController>(true);
  ASSERT_NE(lights, nullptr);
  ASSERT_EQ(lights->Lights.size(), 2u);
  auto lit = [&] { return lights->Lights[0]->activeSelf() && lights->Lights[1]->activeSelf(); };
  EXPECT_FALSE(lit());
  Drive(0.1f, 0, 0, 0, 0.001f);  // the lightest touch counts
  EXPECT_TRUE(lit());
  EXPECT_TRUE(lights->isLightOn);
  Drive(0.1f, 0, 0, 0, 0.0f);
  EXPECT_FALSE(lit());
}

}  // namespace
}  // namespace wv::test
