/*
 * Builds small canvases from JSON, runs frames and checks the vertices and draw commands that come
 * out. A test first registers the sprites it needs, then calls Show, which loads the scene and
 * steps one frame, and reads the result from Draw2D, whose command list is shared and belongs to
 * the latest frame. Changes to input, transforms or widgets only reach the vertices with the next
 * step, so the tests step again before they compare. The last fixture swaps the font folder in the
 * global settings and has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "input/Input.h"
#include "render/Draw2D.h"
#include "core/Settings.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/FontLibrary.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"
#include "ui/UiSystem.h"

namespace wv::test {
namespace {

// With anchors and pivot at 0, the position is the distance from the parent's corner. A rect made
// this way directly under the canvas can be compared with vertex positions without conversion.
std::string At(float x, float y, float w, float h) {
  return R"({"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
         std::to_string(h) + "]}";
}

// Returns a copy in drawing order, so a test can keep one frame's vertices and compare them with
// those of a later frame.
std::vector<Vertex2D> AllVertices() {
  std::vector<Vertex2D> out;
  for (auto& c : Draw2D::commands()) out.insert(out.end(), c.vertices.begin(), c.vertices.end());
  return out;
}

// Area covered by the triangles of all commands.
float Area() {
  float a = 0;
  for (auto& c : Draw2D::commands())
    for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
      // Every three indices make a triangle, and they count from the start of their own command's
      // vertices, not from the start of the frame.
      Vector2 p = c.vertices[c.indices[i]].position, q = c.vertices[c.indices[i + 1]].position,
              r = c.vertices[c.indices[i + 2]].position;
      // Half the cross product of two sides: (0,0), (100,0), (100,100) gives 5000. The absolute
      // value makes the winding irrelevant. Overlapping triangles are counted twice, so a shape
      // drawn over itself shows up as too large an area.
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
  return a;
}

class DrawTest : public UiTest {
 protected:
  void AddSprite(const std::string& name, int w, int h, Vector4 border = {}) {
    // Every byte is 255, so the texture is opaque white. The cast comes first to have the whole
    // product worked out as size_t.
    auto tex = Texture::Create(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    auto s = Sprite::FromTexture(name, tex);
    s->border = border;
    Assets::Add<Sprite>(name, s);
  }
  // Loads and draws one frame.
  void Show(const std::string& children) {
    // A test may call this several times and then sees only the newest scene, so component
    // pointers from an earlier call must not be kept.
    Load(R"({"objects": [)" + CanvasWith(children) + "]}");
    world.Step();
  }
};

TEST_F(DrawTest, PanelsAndTextsShareOneBatch) {
  std::string rows;
  for (int i = 0; i < 60; ++i) {
    if (i) rows += ",";
    rows += R"({"name": "Row)" + std::to_string(i) + R"(", "components": [)" + At(10, i * 11.0f, 300, 10) +
            R"(, {"$type": "Image", "color": "#202020"}], "children": [
              {"name": "Label", "components": [{"$type": "Text", "text": "Player )" + std::to_string(i) +
            R"(", "fontSize": 9}]}]})";
  }
  Show(rows);
  // A command has one texture, so a single command means that images without a sprite and glyphs
  // draw from the same one. Rows are 10 high and 11 apart and do not touch.
  EXPECT_EQ(Draw2D::commands().size(), 1u);
  EXPECT_EQ(UiSystem::Get()->stats().drawCalls, 1);
  // Sixty images and sixty texts.
  EXPECT_EQ(UiSystem::Get()->stats().graphics, 120);
}

TEST_F(DrawTest, SpritesBatchWhereTheyDoNotOverlapAndKeepOrderWhereTheyDo) {
  AddSprite("test/button", 8, 8);
  std::string buttons;
  for (int i = 0; i < 10; ++i) {
    if (i) buttons += ",";
    buttons += R"({"name": "B)" + std::to_string(i) + R"(", "components": [)" + At(10, i * 50.0f, 200, 40) +
               R"(, {"$type": "Image", "sprite": "test/button"}, {"$type": "Button"}], "children": [
                 {"name": "Label", "components": [{"$type": "Text", "text": "Play", "fontSize": 20}]}]})";
  }
  Show(buttons);
  // Ten sprite-then-text pairs: every sprite in one call, every text in another.
  ASSERT_EQ(Draw2D::commands().size(), 2u);

  // Sprite, text on it, sprite on the text: the order must stay.
  Show(R"({"name": "A", "components": [)" + At(0, 0, 100, 100) + R"(, {"$type": "Image", "sprite": "test/button"}]},
          {"name": "T", "components": [)" + At(0, 0, 100, 100) + R"(, {"$type": "Text", "text": "Wreck"}]},
          {"name": "C", "components": [)" + At(20, 0, 100, 100) + R"(, {"$type": "Image", "sprite": "test/button"}]})");
  auto& cmds = Draw2D::commands();
  // C starts at x 20 and lies over both A and the text. Joining A and C in one call would put C
  // under the text, so the batching has to give up a merge here.
  ASSERT_EQ(cmds.size(), 3u);
  const Texture* sprite = Assets::Load<Sprite>("test/button")->texture.get();
  EXPECT_EQ(cmds[0].texture, sprite);
  EXPECT_EQ(cmds[1].texture, UiSystem::Get()->atlas().texture().get());
  EXPECT_EQ(cmds[2].texture, sprite);
}

TEST_F(DrawTest, StaticTextIsNotLaidOutAgainAndMovesWithItsRect) {
  Show(R"({"name": "Score", "components": [)" + At(100, 100, 200, 40) +
       R"(, {"$type": "Text", "text": "<color=#FF0000>12</color>00", "color": [0, 0, 1, 1]}]})");
  auto* text = Get<Text>("Canvas/Score");
  // The version changes when the text is laid out again, which makes it a cheap way to see that
  // idle frames do no layout work.
  uint64_t version = text->layout().version();
  std::vector<Vertex2D> before = AllVertices();
  // The tags produce no vertices: only the characters 1200 do, with four vertices each. Index 12
  // below is therefore the first vertex of the last glyph, outside the tag.
  ASSERT_EQ(before.size(), 16u);  // four glyphs
  EXPECT_EQ(before[0].color, Color32(255, 0, 0, 255));   // tagged
  EXPECT_EQ(before[12].color, Color32(0, 0, 255, 255));  // the text's own colour
  size_t glyphs = UiSystem::Get()->atlas().glyphCount();
  world.Step(3);
  EXPECT_EQ(text->layout().version(), version);
  EXPECT_EQ(UiSystem::Get()->atlas().glyphCount(), glyphs);

  Get<RectLayout>("Canvas/Score")->anchoredPosition = {150, 100};
  world.Step();
  EXPECT_EQ(text->layout().version(), version);  // a move keeps the layout
  std::vector<Vertex2D> after = AllVertices();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_FLOAT_EQ(after[0].position.x - before[0].position.x, 50);
  // Unchanged texture coordinates show that the glyph was only moved, not rasterised to a new
  // place.
  EXPECT_EQ(after[0].uv, before[0].uv);
}

TEST_F(DrawTest, GroupOpacityAndWidgetStatesColourTheVertices) {
  Show(R"({"name": "Panel", "components": [{"$type": "CanvasGroup", "alpha": 0.5}], "children": [
            {"name": "Go", "components": [)" + At(200, 200, 100, 100) + R"(, {"$type": "Image", "color": [1, 1, 1, 0.8]},
              {"$type": "Button", "normalColor": [1, 0, 0, 1], "highlightedColor": [0, 1, 0, 1],
               "pressedColor": [0, 0, 1, 1], "disabledColor": [0.5, 0.5, 0.5, 0.5]}]}]})");
  // The panel itself draws nothing, so vertex 0 belongs to the button's image.
  auto colour = [] { return AllVertices().at(0).color; };
  EXPECT_EQ(colour(), Color32(255, 0, 0, 102));  // 0.8 x 0.5 opacity
  // Inside the button, which spans 200 to 300 on both axes. The pointer stays there to the end of
  // the test.
  Input::InjectMouseMove({250, 250});
  world.Step();
  // The state's colour is there in full after one step, and the opacity is that of the image and
  // the group as before.
  EXPECT_EQ(colour(), Color32(0, 255, 0, 102));
  Input::InjectMouseButton(0, true);
  world.Step();
  EXPECT_EQ(colour(), Color32(0, 0, 255, 102));
  Input::InjectMouseButton(0, false);
  Get<Button>("Canvas/Panel/Go")->interactable = false;
  world.Step();
  // The disabled colour wins although the pointer is still over the button. Its own alpha joins
  // the product: 0.5 x 0.8 x 0.5 x 255 is 51, and 0.5 x 255 rounds up to 128.
  EXPECT_EQ(colour(), Color32(128, 128, 128, 51));
}

TEST_F(DrawTest, ImageFillSliceAndAspect) {
  AddSprite("test/wide", 20, 10);
  AddSprite("test/frame", 30, 30, {10, 10, 10, 10});
  struct Case {
    const char* what;
    std::string image;
    size_t vertices;
    float area;
  };
  // Radial fills are fans around the centre. Half from the top needs the centre, the top's middle,
  // two corners and the bottom's middle, so 5 vertices. An eighth is 45 degrees and ends at the
  // first corner: 3 vertices and 0.5 x 50 x 50 = 1250. Nine slices share no vertices, so there are
  // 9 x 4.
  const Case cases[] = {
      {"horizontal quarter", R"("type": "Filled", "fillAmount": 0.25)", 4, 100 * 100 * 0.25f},
      {"fill above one draws it whole", R"("type": "Filled", "fillAmount": 1.7)", 4, 100 * 100},
      {"empty fill draws nothing", R"("type": "Filled", "fillAmount": 0)", 0, 0},
      {"radial half from the top", R"("type": "Filled", "fillMethod": "Radial", "fillAmount": 0.5)", 5,
       100 * 100 * 0.5f},
      {"radial eighth", R"("type": "Filled", "fillMethod": "Radial", "fillAmount": 0.125)", 3, 100 * 100 / 8.0f},
      {"radial 0.3 anticlockwise from the left",
       R"("type": "Filled", "fillMethod": "Radial", "fillOrigin": 3, "fillClockwise": false, "fillAmount": 0.3)", 0,
       // 108 degrees: the corner triangle, then 18 degrees past the bottom's middle.
       1250 + 0.5f * 50 * (50 + 50 * std::tan(18 * 3.14159265f / 180))},
      {"preserve aspect", R"("sprite": "test/wide", "preserveAspect": true)", 4, 100 * 50},
      {"nine slices", R"("sprite": "test/frame", "type": "Sliced")", 36, 100 * 100},
  };
  for (const Case& c : cases) {
    Show(R"({"name": "I", "components": [)" + At(0, 0, 100, 100) + R"(, {"$type": "Image", )" + c.image + "}]}");
    // A count of 0 means that it is not compared. The empty fill is still covered by its area of
    // 0.
    if (c.vertices) {
      EXPECT_EQ(AllVertices().size(), c.vertices) << c.what;
    }
    EXPECT_NEAR(Area(), c.area, 0.5f) << c.what;
  }
  // The vertical bar grows from the bottom.
  Show(R"({"name": "I", "components": [)" + At(0, 0, 100, 100) +
       R"(, {"$type": "Image", "type": "Filled", "fillMethod": "Vertical", "fillAmount": 0.25}]})");
  // y runs downwards, so the bottom quarter of a rect 100 high begins at 75.
  EXPECT_FLOAT_EQ(AllVertices().at(0).position.y, 75);
  // Slices keep the corners at the border size.
  Show(R"({"name": "I", "components": [)" + At(0, 0, 100, 100) +
       R"(, {"$type": "Image", "sprite": "test/frame", "type": "Sliced"}]})");
  // Vertex 2 is the corner diagonally opposite vertex 0. For the first slice that is where the
  // 10-wide border ends; stretched along with the sprite from 30 to 100 it would be at about 33.
  EXPECT_EQ(AllVertices().at(2).position, Vector2(10, 10));
}

TEST_F(DrawTest, ScalingPopUpsReuseTheirGlyphs) {
  Show(R"({"name": "Popup", "scale": [0.1, 0.1, 1], "components": [)" + At(100, 100, 400, 100) + R"(],
          "children": [{"name": "Title", "components": [{"$type": "Text", "text": "Level complete", "fontSize": 30}]}]})");
  SceneObject* popup = SceneObject::Find("Canvas/Popup");
  // Counted while the popup is at a tenth of its size, so equality after the loop means that the
  // glyphs made then also serve at full size.
  size_t glyphs = UiSystem::Get()->atlas().glyphCount();
  size_t quads = AllVertices().size();
  ASSERT_GT(quads, 0u);
  for (int i = 1; i <= 20; ++i) {  // a scale-in tween
    // Goes from 0.145 in the first pass to exactly 1 in the last.
    float s = 0.1f + 0.9f * i / 20;
    popup->transform()->SetLocalScale({s, s, 1});
    world.Step();
  }
  EXPECT_EQ(UiSystem::Get()->atlas().glyphCount(), glyphs);
  EXPECT_EQ(AllVertices().size(), quads);
  // Blown up past its size it gets a sharper raster, once.
  popup->transform()->SetLocalScale({2, 2, 1});
  world.Step(3);
  // At scale 2 the text of size 30 is shown as large as 60, and new glyphs join the atlas.
  EXPECT_GT(UiSystem::Get()->atlas().glyphCount(), glyphs);
}

TEST_F(DrawTest, AFocusedInputFieldShowsABlinkingCaret) {
  Show(R"({"name": "Name", "components": [)" + At(100, 100, 300, 40) + R"(, {"$type": "Image"},
            {"$type": "InputField", "textComponent": "Canvas/Name/Text"}],
          "children": [{"name": "Text", "components": [{"$type": "Text", "fontSize": 20}]}]})");
  // Taken before the click, so neither a caret nor typed text is in it.
  size_t unfocused = AllVertices().size();
  Input::InjectMouseMove({200, 120});
  // Press and release fall in separate frames, so that the field sees both and takes the focus
  // before text is injected.
  Input::InjectMouseButton(0, true);
  world.Step();
  Input::InjectMouseButton(0, false);
  world.Step();
  Input::InjectText("Ab");
  world.Step();
  std::vector<Vertex2D> on = AllVertices();
  ASSERT_EQ(on.size(), unfocused + 2 * 4 + 4);  // two glyphs and the caret
  // The caret stands right of the last glyph.
  float lastGlyphRight = std::max(on[on.size() - 7].position.x, on[on.size() - 6].position.x);
  // The caret is drawn last, so its four vertices end the list and the last glyph's four come
  // before them. Corners go left, right, right, left: the glyph's right edge is its vertices 1 and
  // 2, and the caret's left edge is its last vertex.
  float caretLeft = on.back().position.x;
  // One pixel of slack, as the caret may stand slightly inside the glyph's quad.
  EXPECT_GE(caretLeft, lastGlyphRight - 1);
  world.Step(40);  // 0.67 s later it is off
  EXPECT_EQ(AllVertices().size(), unfocused + 2 * 4);
}

TEST_F(DrawTest, DropdownRowsShowTheirPictures) {
  AddSprite("test/flag", 32, 24);
  Show(R"({"name": "Country", "components": [)" + At(100, 100, 300, 40) + R"(, {"$type": "Image"},
            {"$type": "Dropdown", "options": [{"text": "Germany", "image": "test/flag"}, {"text": "World"}]}]})");
  auto* dd = Get<Dropdown>("Canvas/Country");
  dd->Show();
  world.Step();
  const Texture* flag = Assets::Load<Sprite>("test/flag")->texture.get();
  size_t flagCommands = 0;
  for (auto& c : Draw2D::commands())
    if (c.texture == flag) {
      ++flagCommands;
      // Fitted into the row's square at the sprite's 4:3 aspect.
      float w = c.vertices[1].position.x - c.vertices[0].position.x;
      float h = c.vertices[2].position.y - c.vertices[1].position.y;
      // The first edge of a quad is its width and the second its height. A flag stretched to a
      // square would give 1 instead of 1.33.
      EXPECT_NEAR(w / h, 32.0f / 24.0f, 1e-3);
    }
  // This counts draw commands, not pictures: several quads with the flag's texture in one command
  // count once.
  EXPECT_EQ(flagCommands, 1u);
}

TEST_F(DrawTest, OnDemandPicturesLoadOnlyForRowsThatShow) {
  AddSprite("test/flag", 32, 24);
  Show(R"({"name": "Country", "components": [)" + At(100, 100, 300, 40) + R"(, {"$type": "Image"},
            {"$type": "Dropdown", "itemHeight": 40, "maxListHeight": 200}]})");
  auto* dd = Get<Dropdown>("Canvas/Country");
  // Each option brings only the picture's name, and loading waits until something shows it. The
  // missing picture added after the loop gets index 100.
  for (int i = 0; i < 100; ++i) dd->AddOptionWithImageOnDemand("Country " + std::to_string(i), "test/flag");
  dd->AddOptionWithImageOnDemand("Nowhere", "test/missing");
  EXPECT_TRUE(dd->options[0].image) << "the selected option's picture shows in the caption";
  EXPECT_FALSE(dd->options[1].image);
  dd->Show();
  // The list is 200 high and its rows 40, so about five rows are in view. Row 2 is among them, row
  // 60 far below.
  world.Step();
  EXPECT_TRUE(dd->options[2].image) << "a row in the open list";
  EXPECT_FALSE(dd->options[60].image) << "a row further down, not shown yet";
  // The name is kept until the picture is wanted, so that scrolling to the row can still load it.
  EXPECT_EQ(dd->options[60].imageOnDemand, "test/flag");
  dd->value = 100;  // a picture that does not exist is tried once and left out
  dd->RefreshLabel();
  EXPECT_FALSE(dd->options[100].image);
  // The name is dropped after the failed try, which keeps later refreshes from looking for the
  // picture again.
  EXPECT_TRUE(dd->options[100].imageOnDemand.empty());
}

class NoFontTest : public DrawTest {
 protected:
  // The folder is set first and the library reset after it. A font loaded by an earlier test would
  // otherwise still be in use and the missing one would go unnoticed.
  void SetUp() override {
    Settings::Set("ui.fontDir", Value("/nonexistent"));
    FontLibrary::Reset();
  }
  void TearDown() override {
    // Clears all settings, not just the folder. The library is then reset so that the next test
    // loads its font from the usual place.
    Settings::Clear();
    FontLibrary::Reset();
  }
};

TEST_F(NoFontTest, AMissingFontIsReportedAndTextsStayEmpty) {
  Show(R"({"name": "T", "components": [)" + At(0, 0, 200, 50) + R"(, {"$type": "Text", "text": "Hello"}]},
          {"name": "I", "components": [)" + At(0, 100, 20, 20) + R"(, {"$type": "Image"}]})");
  world.Step(2);
  EXPECT_TRUE(world.log().Contains("UI font not loaded: cannot open font file /nonexistent/DejaVuSans.ttf"));
  // Three frames have run by now, one in Show and two here, so the failure is remembered and not
  // reported on each frame.
  EXPECT_EQ(world.log().Count("UI font not loaded"), 1u);
  EXPECT_EQ(Get<Text>("Canvas/T")->lineCount(), 0);
  EXPECT_EQ(AllVertices().size(), 4u);  // the image still draws
}

}  // namespace
}  // namespace wv::test
