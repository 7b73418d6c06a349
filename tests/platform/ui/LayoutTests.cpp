/*
 * Checks where layouts put things on screen, from the rectangle formula alone up to whole
 * canvases. The first tests call Compute and ScaleFor on bare objects; the others load a JSON
 * scene and read screenRect(), in window pixels with y growing downwards, so that canvas scale,
 * parents and list layouts all feed into one result. Apart from the wide-window test, the scene
 * tests expect a 1280 by 720 window at scale 1. After a scene is changed, Layout() has to run
 * before rectangles or raycasts are read again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/UiSystem.h"

namespace wv::test {
namespace {

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// The size is the span between the anchors plus sizeDelta, but at least 0. The pivot picks a point
// within the anchor span, anchoredPosition moves it, and the box's own pivot lands there. For the
// 10 units inset: the width is 400 - 20 = 380, the pivot is at x 100 + 0.5 * 400 = 300, and the
// left edge is 300 - 0.5 * 380 = 110.
TEST(RectLayoutMath, AnchorsPivotPositionAndSize) {
  const Rect parent{100, 50, 400, 200};
  struct Case {
    const char* what;
    Vector2 aMin, aMax, pivot, pos, size;
    Rect expected;
  };
  // In the last case the width, 400 - 500 = -100, is clamped to 0 before the box is placed, so x
  // is 300, the pivot's own position. Placing it with the raw -100 would give 350.
  const Case cases[] = {
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
      {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {110, 70, 50, 30}},
      {"bottom-right corner, pivot bottom-right, moved in", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {80, 20},
       {410, 225, 80, 20}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
      {"stretched with 10 units inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
      {"top bar across the width, 30 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {100, 50, 400, 30}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 50, 200, 200}},
      {"pivot moves the box around its anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 40},
       {200, 150, 100, 40}},
      {"a shrink past zero stops at zero", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-500, 0}, {300, 50, 0, 200}},
  };
  for (const Case& c : cases) {
    RectLayout rl;
    rl.anchorMin = c.aMin;
    rl.anchorMax = c.aMax;
    rl.pivot = c.pivot;
    rl.anchoredPosition = c.pos;
    rl.sizeDelta = c.size;
    ExpectRect(rl.Compute(parent), c.expected, c.what);
  }
}

// The expected factors rest on the canvas's default reference size of 1280 by 720. For 2560x1080
// the axes give 2 and 1.5: Fit takes the smaller, Fill the larger, and MatchWidthOrHeight, left at
// its defaults, the geometric mean of both.
TEST(CanvasScaling, ModesKeepTheAspect) {
  struct Case {
    CanvasScaleMode mode;
    Vector2 window;
    float expected;
  };
  const Case cases[] = {
      {CanvasScaleMode::Fit, {1280, 720}, 1},       {CanvasScaleMode::Fit, {1920, 1080}, 1.5f},
      {CanvasScaleMode::Fit, {2560, 1080}, 1.5f},   {CanvasScaleMode::Fit, {1024, 768}, 0.8f},
      {CanvasScaleMode::Fill, {1024, 768}, 1.0666667f}, {CanvasScaleMode::Fill, {2560, 1080}, 2},
      {CanvasScaleMode::MatchWidthOrHeight, {2560, 1080}, 1.7320508f},  // sqrt(2 * 1.5)
      {CanvasScaleMode::ConstantPixelSize, {2560, 1080}, 1},
      {CanvasScaleMode::Fit, {0, 0}, 1},  // a minimised window does not divide by zero
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.scaleMode = c.mode;
    EXPECT_NEAR(canvas.ScaleFor(c.window), c.expected, 1e-5)
        << static_cast<int>(c.mode) << " at " << c.window.x << "x" << c.window.y;
  }
}

class WideWindow : public UiTest {
 protected:
  WideWindow() : UiTest(2560, 1080) {}
};

TEST_F(WideWindow, CanvasScalesToTheWindowAndAnchorsFollowItsEdges) {
  Load(R"({"objects": [)" + CanvasWith(R"(
      {"name": "TopRight", "components": [{"$type": "RectLayout", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "pivot": [1, 0], "anchoredPosition": [-10, 10], "sizeDelta": [200, 100]}, {"$type": "Image"}]},
      {"name": "Middle", "components": [{"$type": "RectLayout", "sizeDelta": [1280, 720]}, {"$type": "Image"}]})") +
       "]}");
  auto* canvas = Get<Canvas>("Canvas");
  EXPECT_FLOAT_EQ(canvas->scale(), 1.5f);
  EXPECT_NEAR(canvas->size().x, 2560 / 1.5f, 1e-3);
  EXPECT_FLOAT_EQ(canvas->size().y, 720);
  // The 200 by 100 box becomes 300 by 150 pixels and its offset of 10 becomes 15, so the left edge
  // is at 2560 - 15 - 300 = 2245.
  ExpectRect(Get<RectLayout>("Canvas/TopRight")->screenRect(), {2560 - 15 - 300, 15, 300, 150}, "corner");
  // The whole reference area stays visible, centred.
  ExpectRect(Get<RectLayout>("Canvas/Middle")->screenRect(), {320, 0, 1920, 1080}, "reference area");
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, TransformScalesAboutThePivotAndOffsetsDownTheTree) {
  Load(R"({"objects": [)" + CanvasWith(R"(
      {"name": "Panel", "scale": [2, 2, 1], "position": [5, 0, 0],
       "components": [{"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                       "anchoredPosition": [100, 100], "sizeDelta": [200, 100]}],
       "children": [
         {"name": "Child", "components": [{"$type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "sizeDelta": [50, 20]}, {"$type": "Image"}]},
         {"name": "Filler", "components": [{"$type": "Image"}]}]})") +
       "]}");
  // The panel doubles about its top-left pivot (100, 100), then moves 5 right.
  ExpectRect(Get<RectLayout>("Canvas/Panel")->screenRect(), {105, 100, 400, 200}, "panel");
  // Unscaled, the child sits in the panel's bottom-right corner at (250, 180), 50 by 20. Doubling
  // about (100, 100) gives (400, 260) and 100 by 40; the panel's shift of 5 comes last and is not
  // doubled.
  ExpectRect(Get<RectLayout>("Canvas/Panel/Child")->screenRect(), {405, 260, 100, 40}, "child in the scaled panel");
  // Without a rect layout an object fills its parent.
  ExpectRect(Get<Image>("Canvas/Panel/Filler")->screenRect(), {105, 100, 400, 200}, "filler");
}

TEST_F(LayoutTest, ListLayoutsStackActiveChildrenWithPaddingSpacingAndAlignment) {
  auto row = [](const char* name, float h, bool active = true) {
    return std::string(R"({"name": ")") + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"$type": "RectLayout", "sizeDelta": [120, )" + std::to_string(h) +
           R"(]}, {"$type": "Image"}]})";
  };
  Load(R"({"objects": [)" +
       CanvasWith(R"({"name": "List", "components": [
           {"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 400]},
           {"$type": "VerticalLayout", "padding": {"left": 10, "right": 20, "top": 5}, "spacing": 4}],
         "children": [)" + row("A", 30) + "," + row("Gone", 50, false) + "," + row("B", 40) + R"(]},
         {"name": "Centred", "components": [
           {"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [400, 0], "sizeDelta": [300, 100]},
           {"$type": "HorizontalLayout", "spacing": 10, "childAlignment": "MiddleCenter", "stretchChildren": false}],
         "children": [)" + row("L", 30) + "," + row("R", 60) + R"(]},
         {"name": "Feed", "components": [
           {"$type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [300, 999]},
           {"$type": "VerticalLayout", "spacing": 2, "fitContent": true, "padding": {"top": 3, "bottom": 3}}],
         "children": [)" + row("N1", 20) + "," + row("N2", 20) + "]}") +
       "]}");
  // Rows fill the width inside the padding and keep their own heights; the inactive row takes no room.
  ExpectRect(Get<RectLayout>("Canvas/List/A")->screenRect(), {10, 5, 270, 30}, "A");
  // B starts at 5 + 30 + 4 = 39. The inactive row adds neither its height of 50 nor a second gap,
  // which together would put B at 93. The width is 300 - 10 - 20 = 270, not the row's own 120.
  ExpectRect(Get<RectLayout>("Canvas/List/B")->screenRect(), {10, 39, 270, 40}, "B");
  // Not stretched: own sizes, the block centred both ways.
  ExpectRect(Get<RectLayout>("Canvas/Centred/L")->screenRect(), {400 + 25, 35, 120, 30}, "L");
  // The block is 120 + 10 + 120 = 250 wide, which leaves 25 on each side, so R begins at 25 + 120
  // + 10 = 155. Vertically each child is centred by itself: (100 - 60) / 2 = 20 for R, but 35 for
  // L.
  ExpectRect(Get<RectLayout>("Canvas/Centred/R")->screenRect(), {400 + 155, 20, 120, 60}, "R");
  // Fit to content with the pivot at the bottom: the feed grows upwards from the bottom edge.
  ExpectRect(Get<RectLayout>("Canvas/Feed")->screenRect(), {0, 720 - 48, 300, 48}, "feed");
  // The content height, 3 + 20 + 2 + 20 + 3 = 48, replaces the 999 of sizeDelta. N2 starts 3 + 20
  // + 2 = 25 below the feed's top.
  ExpectRect(Get<RectLayout>("Canvas/Feed/N2")->screenRect(), {0, 720 - 48 + 25, 300, 20}, "second notice");

  // A new row shows up at the next layout.
  SceneObject::Find("Canvas/Feed/N1")->SetActive(false);
  UiSystem::Get()->Layout();
  ExpectRect(Get<RectLayout>("Canvas/Feed")->screenRect(), {0, 720 - 26, 300, 26}, "feed after a notice left");
}

// A list that fits its content, inside another list, takes the room its own
// rows need there (the lobby's player rows above its bot rows).
TEST_F(LayoutTest, AFittedListInsideAListIsAsLongAsItsRows) {
  auto row = [](const char* name, float h) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"$type": "RectLayout", "sizeDelta": [0, )" +
           std::to_string(h) + R"(]}, {"$type": "Image"}]})";
  };
  auto group = [](const char* name, const std::string& rows) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"$type": "RectLayout", "sizeDelta": [0, 0]},
           {"$type": "VerticalLayout", "spacing": 2, "fitContent": true}], "children": [)" + rows + "]}";
  };
  Load(R"({"objects": [)" +
       CanvasWith(R"({"name": "Outer", "components": [
           {"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 400]},
           {"$type": "VerticalLayout", "spacing": 10}], "children": [)" +
                  group("First", row("A", 30) + "," + row("B", 30)) + "," + group("Second", row("C", 20)) + "]}") +
       "]}");
  ExpectRect(Get<RectLayout>("Canvas/Outer/First")->screenRect(), {0, 0, 300, 62}, "first group");
  // The first group is 30 + 2 + 30 = 62 high, so the second starts at 62 + 10 = 72. The inner
  // lists have to be measured before the outer one places them; with the groups' own sizeDelta
  // height of 0 the second would start at 10.
  ExpectRect(Get<RectLayout>("Canvas/Outer/Second")->screenRect(), {0, 72, 300, 20}, "second group, below the first");
  ExpectRect(Get<RectLayout>("Canvas/Outer/Second/C")->screenRect(), {0, 72, 300, 20}, "its row");
  // One row fewer above: the second group moves up at the next layout.
  SceneObject::Find("Canvas/Outer/First/B")->SetActive(false);
  UiSystem::Get()->Layout();
  ExpectRect(Get<RectLayout>("Canvas/Outer/Second")->screenRect(), {0, 40, 300, 20}, "second group after a row left");
}

// An image without a RectLayout fills its canvas, so all three cover the middle of the window and
// a raycast there tells which one is on top.
TEST_F(LayoutTest, SortOrderAndNestingDecideWhichCanvasesDraw) {
  Load(R"({"objects": [
      {"name": "Top", "components": [{"$type": "Canvas", "sortOrder": 5}], "children": [
        {"name": "T", "components": [{"$type": "Image"}]}]},
      {"name": "Bottom", "components": [{"$type": "Canvas", "sortOrder": -1}], "children": [
        {"name": "B", "components": [{"$type": "Image"}]},
        {"name": "Inner", "components": [{"$type": "Canvas", "sortOrder": 100}], "children": [
          {"name": "I", "components": [{"$type": "Image"}]}]}]}]})");
  auto* ui = UiSystem::Get();
  EXPECT_EQ(ui->stats().canvases, 2);  // the inner canvas is part of Bottom
  // Top sorts last, so it is hit first.
  EXPECT_EQ(ui->RaycastAt({640, 360}), Get<Image>("Top/T"));
  SceneObject::Find("Top")->SetActive(false);
  ui->Layout();
  EXPECT_EQ(ui->RaycastAt({640, 360}), Get<Image>("Bottom/Inner/I"));
  // Within a canvas the later sibling is on top; moving it first puts it below.
  SceneObject::Find("Bottom/Inner")->transform()->SetAsFirstSibling();
  ui->Layout();
  EXPECT_EQ(ui->RaycastAt({640, 360}), Get<Image>("Bottom/B"));
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// The camera looks along +z from the origin, so Near and Far are straight ahead and Behind is at
// its back. With a pivot of (0.5, 1) the middle of a canvas's bottom edge sits on the object's
// position. Near spells out a worldScale of 0.01; Far leaves it out, and the half-size check holds
// only while the default is the same.
TEST_F(LayoutTest, WorldCanvasesHangOverTheirObjectAndShrinkWithDistance) {
  Load(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]},
      {"name": "Near", "position": [0, 0, 10], "components": [{"$type": "Canvas", "renderMode": "WorldSpace",
         "worldScale": 0.01}, {"$type": "RectLayout", "sizeDelta": [200, 40], "pivot": [0.5, 1]}],
       "children": [{"name": "Bar", "components": [{"$type": "Image"}]}]},
      {"name": "Far", "position": [0, 0, 20], "components": [{"$type": "Canvas", "renderMode": "WorldSpace"},
         {"$type": "RectLayout", "sizeDelta": [200, 40], "pivot": [0.5, 1]}],
       "children": [{"name": "Bar", "components": [{"$type": "Image"}]}]},
      {"name": "Behind", "position": [0, 0, -5], "components": [{"$type": "Canvas", "renderMode": "WorldSpace"}],
       "children": [{"name": "Bar", "components": [{"$type": "Image"}]}]},
      {"name": "Hud", "components": [{"$type": "Canvas"}], "children": [
        {"name": "Corner", "components": [{"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "sizeDelta": [10, 10]}, {"$type": "Image"}]}]}]})");
  Rect nearBar = Get<Image>("Near/Bar")->screenRect();
  Rect farBar = Get<Image>("Far/Bar")->screenRect();
  // Straight ahead: centred across, its bottom edge (the pivot) on the view's middle.
  EXPECT_NEAR(nearBar.center().x, 640, 0.01);
  EXPECT_NEAR(nearBar.yMax(), 360, 0.01);
  // Twice as far, half the size.
  EXPECT_NEAR(farBar.width * 2, nearBar.width, 0.01);
  EXPECT_NEAR(nearBar.width / nearBar.height, 5, 1e-3);
  // 2 m wide at 10 m with a 60 degree vertical view: 2 / (2 * 10 * tan 30) of the height.
  EXPECT_NEAR(nearBar.width, 720 * 2 / (20 * std::tan(30 * 3.14159265f / 180)), 0.05);
  // A canvas behind the camera is not laid out, and it is absent from the count of three below,
  // which is Near, Far and Hud.
  EXPECT_FALSE(Get<Image>("Behind/Bar")->laidOut());
  // Nearer world canvases sit above farther ones; the screen canvas above both.
  auto* ui = UiSystem::Get();
  EXPECT_EQ(ui->RaycastAt(nearBar.center()), Get<Image>("Near/Bar"));
  EXPECT_EQ(ui->stats().canvases, 3);
  SceneObject::Find("Near")->transform()->SetPosition({0, 0, 30});
  ui->Layout();
  // Near is now at 30, beyond Far at 20. Both still have their bottom edge at y 360, so a point
  // one pixel above it lies in both, and Far wins by distance.
  EXPECT_EQ(ui->RaycastAt({640, 359}), Get<Image>("Far/Bar"));
}

}  // namespace
}  // namespace wv::test
