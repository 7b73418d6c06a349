// The minimap panel: the window it shows round its target, where world points
// land on it, and which marks it draws.
#include <gtest/gtest.h>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "minimap/MiniMap.h"
#include "minimap/MiniMapIcon.h"
#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

namespace wv::test {
namespace {

// Sets up an engine with input, rendering and UI for each test. The component types are registered
// first because the scene text refers to them by name.
class MiniMapTest : public ::testing::Test {
 protected:
  MiniMapTest() {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterMiniMapTypes();
    InstallInput(world.engine());
    RenderOptions ro;
    ro.headless = true;
    InstallRenderer(world.engine(), ro);
    InstallUi(world.engine());
  }
  // A 200 x 200 panel over a world of x -300..300, z -150..150, with a target and three marks.
  void Load() {
    // A failed assertion here leaves Load but not the test that called it, and map then stays
    // null.
    ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "Car", "position": [0, 0, 0]},
      {"name": "Near", "position": [30, 0, 20], "components": [{"$type": "MiniMapIcon", "color": "#ff0000", "size": 10}]},
      {"name": "Far", "position": [250, 0, 0], "components": [{"$type": "MiniMapIcon", "color": "#00ff00", "size": 10}]},
      {"name": "Hunted", "position": [-250, 0, 0], "components": [{"$type": "MiniMapIcon", "color": "#0000ff", "size": 10,
        "clampToEdge": true}]},
      {"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
        {"name": "Map", "components": [{"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [0, 0], "sizeDelta": [200, 200]},
          {"$type": "MiniMap", "worldMin": [-300, -150], "worldMax": [300, 150], "viewSize": 100, "target": "Car"}]}]}
    ]})"));
    map = SceneObject::Find("Canvas/Map")->GetComponent<MiniMap>();
  }
  // Vertices drawn in a colour this frame.
  int Drawn(Color32 c) {
    // Counts vertices and not marks, and ignores alpha, so callers can ask whether a colour
    // appears but not how many marks there are. The marks use pure colours to stay distinct.
    int n = 0;
    for (auto& cmd : Draw2D::commands())
      for (auto& v : cmd.vertices) n += v.color.r == c.r && v.color.g == c.g && v.color.b == c.b ? 1 : 0;
    return n;
  }

  TestWorld world;
  MiniMap* map = nullptr;
};

TEST_F(MiniMapTest, TheWindowFollowsItsTargetAndStaysInsideThePicture) {
  Load();
  Transform* car = SceneObject::Find("Car")->transform();
  // The view is x, z, width and height, and the target's height plays no part. A target at (100,
  // -20) in a window of 100 starts it at (50, -70). At (290, 145) it would start at (240, 95) and
  // run past 300 and 150, so it is pushed back to (200, 50).
  const struct {
    Vector3 at;
    Rect view;
  } cases[] = {
      {{0, 0, 0}, {-50, -50, 100, 100}},
      {{100, 5, -20}, {50, -70, 100, 100}},
      {{290, 0, 145}, {200, 50, 100, 100}},  // at a corner: the window stops at the picture's edges
  };
  for (const auto& c : cases) {
    car->SetPosition(c.at);
    // Read without stepping the world, so the view must follow the target's present position.
    EXPECT_EQ(map->ViewRect(), c.view) << c.at.x << ", " << c.at.z;
  }
  map->viewSize = 1000;  // wider than the world's short side
  car->SetPosition({0, 0, 0});
  // The size is cut to 300, the world's extent in z, and the window stays square.
  EXPECT_EQ(map->ViewRect(), (Rect{-150, -150, 300, 300}));
}

TEST_F(MiniMapTest, WorldPointsLandOnThePanelNorthUp) {
  Load();
  // Results are fractions of the panel, with y growing southwards. In a window of -50..50, the
  // point (10, 20) gives (10 + 50) / 100 = 0.6 and (50 - 20) / 100 = 0.3. Points outside are not
  // clamped: x = 100 gives 1.5.
  const std::pair<Vector3, Vector2> cases[] = {
      {{0, 0, 0}, {0.5f, 0.5f}}, {{10, 0, 20}, {0.6f, 0.3f}}, {{-50, 7, -50}, {0, 1}}, {{100, 0, 0}, {1.5f, 0.5f}}};
  // Inside this loop the name world means the point and hides the fixture's world.
  for (auto [world, panel] : cases) {
    Vector2 p = map->PanelPoint(world);
    EXPECT_NEAR(p.x, panel.x, 1e-5f) << world.x << ", " << world.z;
    EXPECT_NEAR(p.y, panel.y, 1e-5f) << world.x << ", " << world.z;
  }
}

TEST_F(MiniMapTest, MarksInsideTheWindowAreDrawnOthersOnlyWhenTheyKeepToTheRim) {
  Load();
  // The draw commands that Drawn reads are filled by a step, so one must run after every change to
  // the scene.
  world.Step();
  EXPECT_GT(Drawn(Color32(255, 0, 0, 255)), 0) << "the mark inside the window";
  EXPECT_EQ(Drawn(Color32(0, 255, 0, 255)), 0) << "a mark outside the window";
  EXPECT_GT(Drawn(Color32(0, 0, 255, 255)), 0) << "a mark kept on the rim";
  SceneObject::Find("Near")->SetActive(false);
  world.Step();
  EXPECT_EQ(Drawn(Color32(255, 0, 0, 255)), 0) << "a switched-off mark";
}

}  // namespace
}  // namespace wv::test
