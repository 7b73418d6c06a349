// Opens a real window (under Xvfb with Mesa's software renderer), draws a
// scene with lit meshes, particles and a UI canvas, takes a screenshot and
// checks that the expected colours are where they should be.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/SceneObject.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
#include "render/MeshRenderer.h"
#include "render/Texture.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"
#include "ui/Text.h"
#include "ui/Ui.h"

namespace wv {
namespace {

struct Rgb {
  int r, g, b;
};

class SmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions eo;
    eo.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/render/smoke/content";
    eo.headless = false;
    eo.loadProject = false;
    world = std::make_unique<test::TestWorld>(eo);
    RegisterRenderTypes();
    RegisterUiTypes();
    InstallInput(world->engine());
    RenderOptions ro;
    ro.headless = false;
    ro.width = 640;
    ro.height = 360;
    ro.vsync = false;
    InstallRenderer(world->engine(), ro);
    InstallUi(world->engine());
    ASSERT_NE(Renderer::Get(), nullptr);
    ASSERT_FALSE(Renderer::Get()->headless()) << "no window: is DISPLAY set? (run through scripts/with-xvfb)";
    std::string err;
    ASSERT_TRUE(world->engine().LoadSceneNow("Smoke", &err)) << err;
  }
  void TearDown() override { world.reset(); }

  Rgb at(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // The share of pixels in a box whose colour passes `test`.
  template <class Test>
  float share(int x0, int y0, int x1, int y1, Test test) const {
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all)
        if (test(at(x, y))) ++hits;
    return all ? static_cast<float>(hits) / all : 0;
  }

  std::unique_ptr<test::TestWorld> world;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(SmokeTest, SceneMeshesParticlesAndUiAppearWhereExpected) {
  for (int level : {5, 0}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    GraphicsQuality::SetQualityLevel(level);
    // The scene's canvas: a white bar at the top left and a blue "GO" button at
    // the bottom right, laid out in window pixels.
    world->Step(30);
    EXPECT_GT(ParticleSystem::totalParticles(), 50);

    std::string err;
    ASSERT_TRUE(Renderer::Get()->CaptureFrame(2, width, height, pixels, &err)) << err;
    Vector2 win = Renderer::Get()->windowSize();
    ASSERT_EQ(width, static_cast<int>(win.x) * 2);  // a screenshot at twice the window size
    ASSERT_EQ(height, static_cast<int>(win.y) * 2);
    // Kept for people: build/test-tmp/smoke-<level>-.../frame.png.
    WritePng(test::TempDir("smoke-" + std::to_string(level)) + "/frame.png", width, height, pixels);

    // Not blank: many distinct colours.
    std::set<int> colours;
    for (size_t i = 0; i < pixels.size(); i += 4 * 97) colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 50u);

    auto isSky = [](Rgb c) { return c.b > 150 && c.b > c.r + 20; };
    auto isRed = [](Rgb c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; };
    auto isGreen = [](Rgb c) { return c.g > 80 && c.g > 2 * c.r && c.g > c.b + 30; };
    auto isWhite = [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    auto isButton = [](Rgb c) { return c.b > 230 && c.r < 50 && c.g > 60 && c.g < 100; };
    auto isSpark = [](Rgb c) { return c.r > 200 && c.g > 180 && c.b < 160; };

    // Where the scene puts each thing: the sky above, the red box left of
    // centre, the green sphere right of it, the sparks above the middle.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto box = [&](Vector3 world, int half) {
      Vector3 p = cam->WorldToScreen(world) * 2;  // window pixels to screenshot pixels
      return std::array<int, 4>{static_cast<int>(p.x) - half, static_cast<int>(p.y) - half,
                                static_cast<int>(p.x) + half, static_cast<int>(p.y) + half};
    };
    Bounds cloud;
    ASSERT_TRUE(SceneObject::Find("Sparks")->GetComponent<ParticleSystem>()->worldBounds(cloud));
    auto red = box({-3, 1, 0}, 20), green = box({3, 1.2f, 0}, 20), sparks = box(cloud.center, 16);
    EXPECT_GT(share(0, 150, width, 200, isSky), 0.9f);
    EXPECT_GT(share(red[0], red[1], red[2], red[3], isRed), 0.8f);
    EXPECT_GT(share(green[0], green[1], green[2], green[3], isGreen), 0.8f);
    EXPECT_GT(share(sparks[0], sparks[1], sparks[2], sparks[3], isSpark), 0.1f);
    EXPECT_GT(share(44, 44, 436, 96, isWhite), 0.99f);
    // The button's label sits in its middle; the rest of it is button blue.
    EXPECT_GT(share(width - 236, height - 116, width - 44, height - 44, isButton), 0.6f);
    auto isLabel = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b > 200; };
    EXPECT_GT(share(width - 236, height - 116, width - 44, height - 44, isLabel), 0.01f);
    EXPECT_GT(share(width - 236, height - 116, width - 200, height - 44, isButton), 0.99f);
  }
}

// The look: far things fade into the sky's own colour, sun shadows have soft
// edges (and none at the lowest level), shiny paint shows the sun.
TEST_F(SmokeTest, FogMeetsTheSkyShadowsAreSoftAndShinySurfacesShine) {
  std::string err;
  ASSERT_TRUE(world->engine().LoadSceneFromJson(R"({"settings": {
      "ambientLight": [0.45, 0.47, 0.5], "fog": {"start": 40, "end": 250},
      "sky": {"top": [0.1, 0.3, 0.8], "horizon": [0.85, 0.8, 0.7], "bottom": [0.3, 0.3, 0.3], "sunGlow": 0}},
    "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 3, -10], "rotation": [6, 0, 0],
     "components": [{"$type": "Camera", "farPlane": 1000}]},
    {"name": "Sun", "rotation": [50, 215, 0], "components": [{"$type": "Light", "shadows": "Soft"}]},
    {"name": "Ground", "scale": [60, 1, 60], "components": [{"$type": "MeshHolder", "mesh": "builtin/quad"},
      {"$type": "MeshRenderer", "castShadows": false}]},
    {"name": "Block", "position": [-1.5, 1.2, 2], "scale": [2, 2.4, 2], "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
      {"$type": "MeshRenderer"}]},
    {"name": "FarWall", "position": [-250, 0, 700], "scale": [400, 300, 10], "components": [{"$type": "MeshHolder",
      "mesh": "builtin/box"}, {"$type": "MeshRenderer", "castShadows": false}]},
    {"name": "Matte", "position": [3.5, 1, 0], "components": [{"$type": "MeshHolder", "mesh": "builtin/sphere"},
      {"$type": "MeshRenderer", "castShadows": false}]},
    {"name": "Shiny", "position": [6, 1, 0], "components": [{"$type": "MeshHolder", "mesh": "builtin/sphere"},
      {"$type": "MeshRenderer", "castShadows": false}]}]})",
                                                "Look", &err))
      << err;
  // Mid greys, so that neither lit nor shiny parts run into white.
  for (const char* name : {"Ground", "Block", "Matte", "Shiny"})
    SceneObject::Find(name)->GetComponent<MeshRenderer>()->ownMaterial()->color = Color(0.45f, 0.45f, 0.45f, 1);
  auto* shiny = SceneObject::Find("Shiny")->GetComponent<MeshRenderer>()->ownMaterial();
  shiny->specular = 1;
  shiny->shininess = 40;
  Camera* cam = Camera::main();
  auto at2 = [&](Vector3 world) {
    Vector3 p = cam->WorldToScreen(world) * 2;
    return std::array<int, 2>{static_cast<int>(p.x), static_cast<int>(p.y)};
  };
  auto luma = [&](int x, int y) {
    Rgb c = at(x, y);
    return (c.r * 3 + c.g * 6 + c.b) / 10;
  };
  for (int level : {5, 0}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    GraphicsQuality::SetQualityLevel(level);
    world->Step(5);
    ASSERT_TRUE(Renderer::Get()->CaptureFrame(2, width, height, pixels, &err)) << err;
    WritePng(test::TempDir("look-" + std::to_string(level)) + "/frame.png", width, height, pixels);

    // The wall beyond the fog is the sky's colour where it stands against the sky:
    // just inside its right edge and just beyond it, a few degrees over the horizon.
    auto inside = at2({-58, 60, 700}), beyond = at2({-42, 60, 700});
    int y = inside[1];
    ASSERT_GT(y, 0);
    ASSERT_LT(beyond[0], width);
    Rgb wall = at(inside[0], y), sky = at(beyond[0], y);
    EXPECT_LE(std::abs(wall.r - sky.r) + std::abs(wall.g - sky.g) + std::abs(wall.b - sky.b), 12)
        << "wall " << wall.r << "," << wall.g << "," << wall.b << " sky " << sky.r << "," << sky.g << "," << sky.b;

    // The block's shadow on the ground, away from the sun, and its edge.
    Vector3 toSun = (SceneObject::Find("Sun")->transform()->forward() * -1.0f).normalized();
    Vector3 away = Vector3{-toSun.x, 0, -toSun.z}.normalized();
    Vector3 shade = Vector3{-1.5f, 0, 2} + away * 2.0f;
    Vector3 lit = Vector3{-1.5f, 0, 2} + Vector3{away.z, 0, -away.x} * 3.0f + away * 2.0f;
    auto s = at2(shade), l = at2(lit);
    if (level == 5) {
      EXPECT_LT(luma(s[0], s[1]) + 25, luma(l[0], l[1]));
      // Along the row through the shadow, from its inside out: more than a hard step.
      std::set<int> steps;
      int inside = luma(s[0], s[1]), outside = luma(l[0], l[1]);
      for (int px = std::max(0, s[0] - 160); px < std::min(width, s[0] + 160); ++px) {
        int v = luma(px, s[1]);
        if (v > inside + 6 && v < outside - 6) steps.insert(v);
      }
      EXPECT_GE(steps.size(), 3u);
    } else {
      EXPECT_NEAR(luma(s[0], s[1]), luma(l[0], l[1]), 10);  // no shadows at the lowest level
    }

    // The shiny ball's brightest point outshines the matte one's.
    auto brightest = [&](Vector3 centre) {
      auto c = at2(centre);
      int best = 0;
      for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) best = std::max(best, luma(c[0] + dx, c[1] + dy));
      return best;
    };
    EXPECT_GT(brightest({6, 1, 0}), brightest({3.5f, 1, 0}) + 15);
  }
}

TEST_F(SmokeTest, ScreenshotIsWrittenAsPng) {
  world->Step(3);
  std::string path = test::TempDir("shot") + "/smoke.png", err;
  ASSERT_TRUE(Renderer::Get()->SaveScreenshot(path, 1, &err)) << err;
  auto tex = Texture::FromFile(path, &err);
  ASSERT_NE(tex, nullptr) << err;
  EXPECT_EQ(tex->width(), static_cast<int>(Renderer::Get()->windowSize().x));
  EXPECT_EQ(tex->height(), static_cast<int>(Renderer::Get()->windowSize().y));
  EXPECT_FALSE(Renderer::Get()->SaveScreenshot("/nonexistent-dir/x.png", 1, &err));
  EXPECT_NE(err.find("cannot write"), std::string::npos);
}

// The window's events reach Input: keys, the pointer in drawable pixels,
// text, and closing the window asks the game to quit.
TEST_F(SmokeTest, WindowEventsReachInput) {
  world->Step();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 50;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "ok");
  SDL_PushEvent(&e);
  world->Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));
  EXPECT_EQ(Input::inputString(), "ok");

  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  world->Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));

  EXPECT_FALSE(world->engine().quitRequested());
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  world->Step();
  EXPECT_TRUE(world->engine().quitRequested());
}

}  // namespace
}  // namespace wv
