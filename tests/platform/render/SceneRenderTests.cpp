// Headless drawing: what each camera sees, visibility callbacks, scene looks.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "render/Camera.h"
#include "render/MeshHolder.h"
#include "render/MeshRenderer.h"
#include "render/NullBackend.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "render/SceneLook.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

// Records the callbacks in the order they arrive, so a test can see a repeated or missing one and
// not just the latest state.
class VisibilityProbe : public Component {
 public:
  std::vector<std::string> events;
  void OnBecameVisible() override { events.push_back("visible"); }
  void OnBecameInvisible() override { events.push_back("invisible"); }
};

// Fixes the window at 800 by 600, which the screen coordinates below rely on, and starts each test
// at the top quality level because that level is static and some tests change it.
class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes();
    // Scenes name the probe by "$type", so it has to be registered before any of them is loaded.
    TypeRegistry::Get().ComponentType<VisibilityProbe>("VisibilityProbe");
    RenderOptions o;
    o.width = 800;
    o.height = 600;
    InstallRenderer(world.engine(), o);
    GraphicsQuality::SetQualityLevel(5);
  }
  // The cast is unchecked and holds only while the installed renderer uses the NullBackend. What
  // it returns describes the last frame drawn, so step the world first.
  NullBackend& backend() { return *static_cast<NullBackend*>(Renderer::Get()->backend()); }
  test::TestWorld world;
};

// Main stands at z -10 looking towards +z and reaches z 90. Back stands at z 10, turned round, and
// reaches z -90. Ahead, at 0, lies between them and is in both views; Behind, at -30, is only in
// Back's; Far, at 150, is beyond both.
const char* kTwoCameras = R"({
  "settings": {"ambientLight": "#336699", "fog": {"color": [1, 0, 0], "start": 10, "end": 20},
               "sky": {"top": "#0000FF"}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"$type": "Camera", "farPlane": 100, "depth": 1}]},
    {"name": "Back", "position": [0, 0, 10], "rotation": [0, 180, 0],
     "components": [{"$type": "Camera", "farPlane": 100, "depth": 0, "clear": "Color"}]},
    {"name": "Ahead", "position": [0, 0, 0],
     "components": [{"$type": "MeshHolder", "mesh": "builtin/box"}, {"$type": "MeshRenderer"}, {"$type": "VisibilityProbe"}]},
    {"name": "Behind", "position": [0, 0, -30],
     "components": [{"$type": "MeshHolder", "mesh": "builtin/sphere"}, {"$type": "MeshRenderer"}, {"$type": "VisibilityProbe"}]},
    {"name": "Far", "position": [0, 0, 150],
     "components": [{"$type": "MeshHolder", "mesh": "builtin/box"}, {"$type": "MeshRenderer"}, {"$type": "VisibilityProbe"}]}
  ]})";

TEST_F(SceneRenderTest, EachCameraSeesWhatIsInItsFrustumInDepthOrder) {
  ASSERT_TRUE(world.Load(kTwoCameras));
  world.Step();
  auto* ahead = SceneObject::Find("Ahead")->GetComponent<MeshRenderer>();
  auto* behind = SceneObject::Find("Behind")->GetComponent<MeshRenderer>();
  auto* far = SceneObject::Find("Far")->GetComponent<MeshRenderer>();
  // Found by its "MainCamera" tag, which the other camera does not carry.
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject()->name(), "Main");
  Camera* back = SceneObject::Find("Back")->GetComponent<Camera>();

  EXPECT_TRUE(main->Sees(ahead));
  EXPECT_FALSE(main->Sees(behind));  // behind the main camera
  EXPECT_FALSE(main->Sees(far));     // past the far plane
  EXPECT_TRUE(back->Sees(ahead));
  EXPECT_TRUE(back->Sees(behind));   // the back camera looks the other way
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_TRUE(behind->isVisible());
  EXPECT_FALSE(far->isVisible());

  // Lower depth draws first; the scene's look reaches each view.
  auto& views = backend().lastViews();
  ASSERT_EQ(views.size(), 2u);
  // Back has depth 0 and Main depth 1, so Back comes first although the scene lists it second.
  EXPECT_EQ(views[0].cameraName, "Back");
  EXPECT_EQ(views[0].clear, ClearMode::SolidColor);
  EXPECT_EQ(views[1].cameraName, "Main");
  EXPECT_EQ(views[1].opaque.size(), 1u);
  EXPECT_TRUE(views[1].fog.enabled);
  EXPECT_EQ(views[1].fog.end, 20);
  EXPECT_EQ(views[1].sky.top, Color(0, 0, 1, 1));
  // The green of #336699 is 0x66, 102 of 255, which is 0.4.
  EXPECT_NEAR(views[1].ambient.g, 0.4f, 0.001f);
  // Counted once for each view: Ahead twice and Behind once.
  EXPECT_EQ(Renderer::Get()->stats().meshesDrawn, 3);
}

TEST_F(SceneRenderTest, VisibilityCallbacksFollowCamerasAndRenderers) {
  ASSERT_TRUE(world.Load(kTwoCameras));
  world.Step();
  auto* behind = SceneObject::Find("Behind");
  auto* probe = behind->GetComponent<VisibilityProbe>();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"visible"}));

  // Turning the only camera that saw it off makes it invisible, once.
  SceneObject::Find("Back")->GetComponent<Camera>()->SetEnabled(false);
  // Two frames, so that an event sent again on every unseen frame would show up in the list.
  world.Step(2);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible"}));
  EXPECT_TRUE(SceneObject::Find("Main")->GetComponent<Camera>()->visibleDrawables().size() == 1);

  // Moving it into the main camera's view brings it back.
  behind->transform()->SetPosition({2, 0, 5});
  world.Step();
  EXPECT_EQ(probe->events.back(), "visible");

  // A disabled renderer is invisible at once; re-enabled, it is seen again next frame.
  behind->GetComponent<MeshRenderer>()->SetEnabled(false);
  // No step has run since SetEnabled, so the callback must come from that call and not from the
  // next frame.
  EXPECT_EQ(probe->events.back(), "invisible");
  behind->GetComponent<MeshRenderer>()->SetEnabled(true);
  world.Step();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible", "visible"}));
  auto* far = SceneObject::Find("Far")->GetComponent<VisibilityProbe>();
  // An object that was never seen gets no "invisible" at the start; events mark changes only.
  EXPECT_TRUE(far->events.empty());
}

TEST_F(SceneRenderTest, CullingMaskAndLayerDistancesHideObjects) {
  ASSERT_TRUE(world.Load(kTwoCameras));
  Camera* main = Camera::main();
  SceneObject::Find("Back")->GetComponent<Camera>()->SetEnabled(false);
  auto* ahead = SceneObject::Find("Ahead");
  ahead->transform()->SetPosition({0, 0, 20});  // 30 m from the main camera
  ahead->SetLayer(3);
  struct Case {
    const char* what;
    int mask;
    float layer3Distance;
    bool seen;
  };
  // Bit n of the mask stands for layer n, so -1 admits every layer and ~(1 << 3) all but layer 3.
  // A layer distance of 0 means no limit beyond the far plane; at 30 m the object is cut off by 25
  // and kept by 35.
  for (const Case& c : {Case{"all layers", -1, 0, true}, Case{"layer 3 masked out", ~(1 << 3), 0, false},
                        Case{"cull distance short of it", -1, 25, false}, Case{"cull distance past it", -1, 35, true}}) {
    // The camera is shared by the cases, so both settings are written each time or one case would
    // carry over into the next.
    main->layerMask = c.mask;
    main->layerDrawDistances[3] = c.layer3Distance;
    // What a camera sees is worked out as a frame is drawn, so the new settings count only after a
    // step.
    world.Step();
    EXPECT_EQ(main->Sees(ahead->GetComponent<MeshRenderer>()), c.seen) << c.what;
  }
}

TEST_F(SceneRenderTest, WorldToScreenPointUsesTopLeftPixels) {
  ASSERT_TRUE(world.Load(kTwoCameras));
  Camera* main = Camera::main();
  // The origin lies straight ahead of the camera, so it lands in the middle of the 800 by 600
  // window. The third component is the distance from the camera in world units, here 10.
  Vector3 centre = main->WorldToScreen({0, 0, 0});
  EXPECT_NEAR(centre.x, 400, 0.01f);
  EXPECT_NEAR(centre.y, 300, 0.01f);
  EXPECT_NEAR(centre.z, 10, 0.001f);
  Vector3 up = main->WorldToScreen({0, 1, 0});
  EXPECT_LT(up.y, 300);  // higher in the world is higher on screen, a smaller y
  Vector3 right = main->WorldToScreen({1, 0, 0});
  EXPECT_GT(right.x, 400);
  // The way back needs the depth kept in z; x and y alone would fix only a line of sight.
  Vector3 back = main->ScreenToWorld(right);
  EXPECT_NEAR(back.x, 1, 1e-3f);
  EXPECT_NEAR(back.z, 0, 1e-3f);
}

TEST_F(SceneRenderTest, BadSceneLookIsReportedAndDefaultsKept) {
  // The load itself still succeeds: a faulty look is logged and does not cost the scene.
  ASSERT_TRUE(world.Load(R"({"settings": {"fog": {"start": "near"}}, "objects": []})"));
  EXPECT_TRUE(world.log().Contains("fog: \"start\" is not a number"));
  EXPECT_FALSE(Renderer::Get()->sceneLook().fog.enabled);
}

TEST_F(SceneRenderTest, RebuildsRunOncePerFrameAndNotForDestroyedOwners) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "A"}, {"name": "B"}]})"));
  auto* a = SceneObject::Find("A")->transform();
  auto* b = SceneObject::Find("B")->transform();
  int runsA = 0, runsB = 0;
  // Three requests under the same owner collapse into one run.
  for (int i = 0; i < 3; ++i) Renderer::Get()->RequestRebuild(a, [&] { ++runsA; });
  Renderer::Get()->RequestRebuild(b, [&] { ++runsB; });
  // Destroyed after the request but before the frame that would serve it, so the queued rebuild
  // must be dropped. A callback that touches its owner would otherwise use a dead object.
  DestroyImmediate(SceneObject::Find("B"));
  world.Step();
  EXPECT_EQ(runsA, 1);
  EXPECT_EQ(runsB, 0);
  world.Step();
  // A request is used up by running; the second frame does not repeat it.
  EXPECT_EQ(runsA, 1);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST_F(SceneRenderTest, QualityLevelsChangeWhatTheBackendIsAskedFor) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "components": [{"$type": "Camera"}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"$type": "Light"}]}]})"));
  EXPECT_EQ(GraphicsQuality::names().size(), 6u);
  struct Case {
    int set, level;
    float scale;
    int samples;
    bool shadows;
  };
  // The first number is what is asked for, the second what is expected to take effect: 9 is held
  // to 5 and -3 to 0. Keep the row for level 3 last, because the check after the loop relies on
  // its 2 samples still being in force.
  for (const Case& c : {Case{0, 0, 0.5f, 0, false}, Case{5, 5, 1.0f, 4, true}, Case{9, 5, 1.0f, 4, true},
                        Case{-3, 0, 0.5f, 0, false}, Case{3, 3, 1.0f, 2, true}}) {
    GraphicsQuality::SetQualityLevel(c.set);
    // A new level reaches the backend with the next frame's request, not at the call.
    world.Step();
    EXPECT_EQ(GraphicsQuality::level(), c.level) << c.set;
    const FrameRequest& req = backend().lastRequest();
    EXPECT_EQ(req.resolutionScale, c.scale) << c.set;
    EXPECT_EQ(req.msaaSamples, c.samples) << c.set;
    EXPECT_EQ(req.shadows, c.shadows) << c.set;
    ASSERT_EQ(backend().lastViews().size(), 1u);
    EXPECT_EQ(backend().lastViews()[0].shadows, c.shadows) << c.set;
    EXPECT_TRUE(backend().lastViews()[0].light.enabled);
  }
  // Without the expensive changes, anti-aliasing stays as it was.
  GraphicsQuality::SetQualityLevel(0, false);
  world.Step();
  EXPECT_EQ(backend().lastRequest().msaaSamples, 2);
  EXPECT_EQ(backend().lastRequest().resolutionScale, 0.5f);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST_F(SceneRenderTest, OwnMaterialChangesOnlyThatRenderer) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"$type": "Camera"}]},
    {"name": "A", "position": [-1, 0, 0], "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
      {"$type": "MeshRenderer", "material": "builtin/unlit"}]},
    {"name": "B", "position": [1, 0, 0], "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
      {"$type": "MeshRenderer", "material": "builtin/unlit"}]}]})"));
  auto* a = SceneObject::Find("A")->GetComponent<MeshRenderer>();
  auto* b = SceneObject::Find("B")->GetComponent<MeshRenderer>();
  // Same address, not merely equal values: both renderers draw with the one cached material.
  EXPECT_EQ(a->drawMaterial(), b->drawMaterial());  // shared
  // Asking for the own material gives this renderer a copy, and later calls return that same copy,
  // so the red stays on A and never reaches the shared material.
  a->ownMaterial()->color = Color::red();
  EXPECT_FALSE(a->ownMaterial()->lit);  // copied from the shared one
  EXPECT_EQ(b->drawMaterial()->color, Color::white());
  world.Step();
  auto& opaque = backend().lastViews()[0].opaque;
  ASSERT_EQ(opaque.size(), 2u);
  int red = 0;
  // A comparison counts as 0 or 1, so the sum is the number of red items.
  for (auto& item : opaque) red += item.material->color == Color::red();
  EXPECT_EQ(red, 1);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST(SceneLookTest, ReadsLightExposureSkyCloudsAndLimitsAndNamesWhatIsWrong) {
  test::TestWorld world;
  RegisterRenderTypes();
  // Parsing is checked separately, so a slip in a test's JSON is not mistaken for a look that was
  // rightly refused.
  auto read = [](const char* json, SceneLook& look, std::string& error) {
    auto parsed = ParseJson(json);
    EXPECT_TRUE(parsed.ok) << json;
    return ReadSceneLook(parsed.value, look, error);
  };
  SceneLook look;
  std::string error;
  // Out-of-range sky values are pulled to the nearest limit and accepted: a cloudCover of 3
  // becomes 1 and a sunGlow of -1 becomes 0. An exposure of 0, in the table further down, is
  // refused instead.
  ASSERT_TRUE(read(R"({"ambientLight": [0.5, 0.5, 0.5], "exposure": 1.2, "antiAliasing": 4, "shadowDistance": 24,
    "sky": {"top": "#102030", "clouds": "sky/clouds", "cloudCover": 3, "cloudWind": [0.1, 0.2], "sunGlow": -1}})",
                   look, error))
      << error;
  EXPECT_FLOAT_EQ(look.exposure, 1.2f);
  EXPECT_EQ(look.antiAliasing, 4);
  EXPECT_FLOAT_EQ(look.shadowDistance, 24);
  // Without its own, the light from below is a darker light from above.
  EXPECT_NEAR(look.ambientGround.r, 0.3f, 1e-5f);
  ASSERT_NE(look.sky.clouds, nullptr);
  EXPECT_EQ(look.sky.cloudCover, 1);  // clamped
  EXPECT_EQ(look.sky.sunGlow, 0);
  EXPECT_EQ(look.sky.cloudWind, Vector2(0.1f, 0.2f));

  struct Bad {
    const char* json;
    const char* error;
  };
  // Problems inside the sky section carry a "sky:" prefix, and a picture that cannot be loaded is
  // an error like a value of the wrong type.
  for (const Bad& b : {Bad{R"({"exposure": 0})", "\"exposure\" must be above 0"},
                       Bad{R"({"antiAliasing": 9})", "\"antiAliasing\" is not a sample count"},
                       Bad{R"({"antiAliasing": "lots"})", "\"antiAliasing\" is not a sample count"},
                       Bad{R"({"ambientGround": "dark"})", "\"ambientGround\" is not a colour"},
                       Bad{R"({"shadowDistance": "far"})", "\"shadowDistance\" is not a number"},
                       Bad{R"({"sky": {"cloudWind": "west"}})", "sky: \"cloudWind\" is not [x, y]"},
                       Bad{R"({"sky": {"clouds": "sky/none"}})", "sky: clouds:"},
                       Bad{R"({"sky": {"cloudCover": "most"}})", "sky: \"cloudCover\" is not a number"}}) {
    error.clear();
    EXPECT_FALSE(read(b.json, look, error)) << b.json;
    EXPECT_NE(error.find(b.error), std::string::npos) << b.json << ": " << error;
  }
}

TEST_F(SceneRenderTest, SceneLookAndQualityDecideAntiAliasingShadowsAndTheirSoftness) {
  // This is a printf format with one %s at the end of the settings, so the text put in must begin
  // with a comma or be empty. Any other percent sign added to the scene would be read as a
  // conversion.
  const char* scene = R"({"settings": {"ambientLight": [0.4, 0.4, 0.4], "ambientGround": [0.1, 0.2, 0.3], "exposure": 0.8
    %s}, "objects": [
    {"name": "Cam", "components": [{"$type": "Camera", "fieldOfView": 40}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"$type": "Light"}]}]})";
  char plain[1024], garage[1024];
  std::snprintf(plain, sizeof plain, scene, "");
  std::snprintf(garage, sizeof garage, scene, R"(, "antiAliasing": 4, "shadowDistance": 20)");
  struct Case {
    int level;
    int samplesPlain, samplesGarage, filter;
    bool shadows;
  };
  // The plain scene takes its sample count from the level, while the garage's own 4 wins at every
  // level, even where the level asks for 0. Shadows begin at level 3, and the filter goes from 1
  // up to 4 at the top level.
  for (const Case& c : {Case{0, 0, 4, 1, false}, Case{2, 0, 4, 1, false}, Case{3, 2, 4, 2, true},
                        Case{4, 4, 4, 3, true}, Case{5, 4, 4, 4, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GraphicsQuality::SetQualityLevel(c.level);
    ASSERT_TRUE(world.Load(plain));
    world.Step();
    EXPECT_EQ(backend().lastRequest().msaaSamples, c.samplesPlain);
    EXPECT_EQ(backend().lastRequest().shadowFilter, c.filter);
    const ViewData& v = backend().lastViews().at(0);
    EXPECT_EQ(v.shadows, c.shadows);
    EXPECT_FLOAT_EQ(v.exposure, 0.8f);
    EXPECT_FLOAT_EQ(v.ambientGround.b, 0.3f);
    // Copied out because the next load and step replace the views that v refers to.
    float radius = v.shadowRadius;
    ASSERT_TRUE(world.Load(garage));
    world.Step();
    EXPECT_EQ(backend().lastRequest().msaaSamples, c.samplesGarage);
    // The garage's short shadow distance gives a smaller box: finer shadows.
    if (c.shadows) {
      EXPECT_LT(backend().lastViews().at(0).shadowRadius, radius * 0.5f);
    }
  }
}

TEST_F(SceneRenderTest, FarAwayObjectsDrawTheirSimplerMesh) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"$type": "Camera", "farPlane": 500}]},
    {"name": "Car", "components": [{"$type": "MeshHolder", "mesh": "builtin/sphere", "lodMesh": "builtin/box",
      "lodDistance": 30}, {"$type": "MeshRenderer"}]},
    {"name": "Post", "components": [{"$type": "MeshHolder", "mesh": "builtin/cylinder"}, {"$type": "MeshRenderer"}]}]})"));
  // Draw items are told apart by mesh name and not by object: "Post" is whatever draws a cylinder
  // and "Car" is anything else. That works only while the scene holds these two objects. An empty
  // result means the object was not drawn.
  auto drawn = [&](const char* name) -> std::string {
    for (const DrawItem& it : backend().lastViews().at(0).opaque)
      if (it.mesh && (name == std::string("Car") ? it.mesh->name != "cylinder" : it.mesh->name == "cylinder"))
        return it.mesh->name;
    return "";
  };
  Transform* cam = SceneObject::Find("Cam")->transform();
  struct Case {
    float z;
    const char* car;
  };
  // Car stands at the origin, so its distance is the size of z: 29 keeps the sphere and 31 takes
  // the box, either side of the limit of 30. The last row comes closer again to show that the
  // switch is undone. At 200 it is still within the far plane of 500.
  for (const Case& c : {Case{-10, "sphere"}, Case{-29, "sphere"}, Case{-31, "box"}, Case{-200, "box"}, Case{-20, "sphere"}}) {
    cam->SetPosition({0, 0, c.z});
    world.Step();
    EXPECT_EQ(drawn("Car"), c.car) << c.z;
    EXPECT_EQ(drawn("Post"), "cylinder") << c.z;  // no far mesh: always its own
  }
}

}  // namespace
}  // namespace wv
