// The menu scene drawn in a real window (Xvfb, Mesa's software renderer): the
// main panel's colours land where the layout puts them, and the screenshot
// key writes a picture at four times the window size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "adsdk/AdSdk.h"
#include "app/wreckvale/Modules.h"
#include "core/Application.h"
#include "core/Settings.h"
#include "input/Input.h"
#include "menus/ScreenShotTaker.h"
#include "render/Renderer.h"
#include "ui/RectLayout.h"
#include "ui/Ui.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

// Opens the menu scene in a real window and judges the result by its pixels and by the picture
// file it writes. SetUp builds the engine, installs the modules, loads the scene and lets a few
// frames pass, so the tests start from a menu that is already laid out. One test captures a frame
// in memory and samples a point on a button; the other presses the screenshot key and reads the
// picture's size from its header.
class MenuWindow : public ::testing::Test {
 protected:
  static EngineOptions Options() {
    EngineOptions o;
    o.contentDir = MenuContent();
    o.headless = false;
    return o;
  }
  void SetUp() override {
    // Set before the engine and the ad module exist. An ad drawn over the panel would spoil the
    // pixel sampled below.
    Settings::Set("ads.network.fill", Value("never"));
    Settings::Set("ads.video.fill", Value("never"));
    world = std::make_unique<TestWorld>(Options());
    app::RegisterModules();
    InstallInput(world->engine());
    RenderOptions ro;
    // Both the engine options and the render options have to ask for a window; the check after
    // installing stops the test if none was opened.
    ro.headless = false;
    ro.width = 320;
    ro.height = 180;
    InstallRenderer(world->engine(), ro);
    ASSERT_FALSE(Renderer::Get()->headless()) << "no window could be opened";
    InstallUi(world->engine());
    InstallAdSdk(world->engine());
    std::string err;
    ASSERT_TRUE(world->engine().LoadSceneNow("UIScene", &err)) << err;
    world->Step(5);
  }
  // The engine goes first, while the settings it was started with are still in place.
  void TearDown() override {
    world.reset();
    Settings::Clear();
  }
  std::unique_ptr<TestWorld> world;
};

TEST_F(MenuWindow, ThePlayButtonIsDrawnOrangeWhereTheLayoutPutsIt) {
  Vector2 centre;
  ASSERT_TRUE(UiDriver::CenterOf("Canvas/Panels/MainMenu/Play", centre));
  const Rect& button = FindAny("Canvas/Panels/MainMenu/Play")->GetComponent<RectLayout>()->screenRect();
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string err;
  // At scale 1 a captured pixel matches a layout unit, so screen coordinates can index the picture
  // directly. The width check guards that assumption.
  ASSERT_TRUE(Renderer::Get()->CaptureFrame(1, w, h, rgba, &err)) << err;
  ASSERT_EQ(w, 320);
  // Inside the button's right end, clear of its caption: the orange face.
  int x = static_cast<int>(button.xMax()) - 8, y = static_cast<int>(centre.y);
  // Rows follow one another with four bytes per pixel: x 100, y 50 in a 320 wide picture starts at
  // byte (50 * 320 + 100) * 4 = 64400.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  // Wide ranges rather than one exact colour leave room for shading and blending. The casts to int
  // make the message show numbers instead of characters.
  EXPECT_GT(p[0], 200) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  EXPECT_GT(p[1], 90);
  EXPECT_LT(p[1], 190);
  EXPECT_LT(p[2], 80);
}

TEST_F(MenuWindow, TheScreenshotKeyWritesFourTimesTheWindowSize) {
  SceneObject::Create("Shots")->AddComponent<ScreenShotTaker>();
  // A frame with the key still up lets the new component start before the press.
  world->Step();
  Input::InjectKey(KeyCode::S, true);
  world->Step();
  Input::InjectKey(KeyCode::S, false);
  world->Step();
  std::vector<fs::path> shots;
  for (auto& e : fs::directory_iterator(Application::persistentDataPath()))
    if (e.path().extension() == ".png") shots.push_back(e.path());
  // Other files may share the data folder, hence the filter on the extension. Exactly one picture
  // also shows that a single press takes a single shot.
  ASSERT_EQ(shots.size(), 1u);
  std::ifstream in(shots[0], std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), 24);
  // PNG stores numbers with the high byte first, the width at byte 16 and the height at byte 20. A
  // width of 1280 is 0, 0, 5, 0, and 5 * 256 = 1280, four times the 320 asked for.
  auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  EXPECT_EQ(be32(16), 1280);
  EXPECT_EQ(be32(20), 720);
}

}  // namespace
}  // namespace wv::test
