// Opens a real window (under Xvfb with Mesa's software renderer), draws a
// scene with lit meshes, particles and a UI canvas, takes a screenshot and
// checks that the expected colours are where they should be.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstring>
#include <set>

#include "core/SceneObject.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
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
