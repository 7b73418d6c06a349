/*
 * Checks the 2D layer drawn over a frame. The fixture installs a 640 by 480 renderer on an empty
 * scene, and stepping the world runs the registered overlays, whose Draw2D calls pile up as
 * commands that can be read after the step. The last test needs no world: it opens a Draw2D frame
 * itself and looks at how quads and triangles are gathered into batches.
 */
#include <gtest/gtest.h>

#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes();
    RenderOptions o;
    o.width = 640;
    o.height = 480;
    InstallRenderer(world.engine(), o);
    ASSERT_TRUE(world.Load(R"({"objects": []})"));
  }
  test::TestWorld world;
};

TEST_F(OverlayTest, OverlaysRunInOrderWithDraw2DValid) {
  std::vector<int> calls;
  auto* r = Renderer::Get();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->windowSize(), Vector2(640, 480));
  // Registered first but run second: the lower order, -1, goes first, and the two overlays sharing
  // order 5 keep the order they were added in.
  r->AddOverlay([&] { calls.push_back(2); Draw2D::Quad({10, 10, 5, 5}, nullptr, {0, 0, 1, 1}, Color::red()); }, 5);
  int first = r->AddOverlay([&] { calls.push_back(1); EXPECT_EQ(Draw2D::screenSize(), Vector2(640, 480)); }, -1);
  r->AddOverlay([&] { calls.push_back(3); }, 5);
  world.Step();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(Draw2D::commands().size(), 1u);
  EXPECT_EQ(Draw2D::commands()[0].vertices.size(), 4u);
  // Vertex 2 is the corner opposite vertex 0: 10 + 5 on both axes.
  EXPECT_EQ(Draw2D::commands()[0].vertices[2].position, Vector2(15, 15));

  calls.clear();
  r->RemoveOverlay(first);
  world.Step();
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(OverlayTest, OverlayMayRemoveItselfWhileDrawing) {
  auto* r = Renderer::Get();
  int runs = 0, id = 0;
  // The overlay must capture id by reference, since it is assigned only once AddOverlay has
  // returned.
  id = r->AddOverlay([&] { ++runs; r->RemoveOverlay(id); }, 0);
  world.Step(3);
  EXPECT_EQ(runs, 1);
}

TEST(Draw2DTest, BatchesByTextureAndClipAndDropsBadIndices) {
  auto tex = Texture::Create(2, 2, std::vector<uint8_t>(16, 255));
  Draw2D::BeginFrame({100, 100});
  Draw2D::Quad({0, 0, 1, 1}, nullptr, {0, 0, 1, 1}, Color::white());
  Draw2D::Quad({1, 0, 1, 1}, nullptr, {0, 0, 1, 1}, Color::white());  // same batch
  Draw2D::Quad({2, 0, 1, 1}, tex.get(), {0, 0, 1, 1}, Color::white());
  // A new clip closes the batch even though the texture stays the same.
  Draw2D::SetClip({0, 0, 50, 50});
  Draw2D::Quad({3, 0, 1, 1}, tex.get(), {0, 0, 1, 1}, Color::white());
  Vertex2D v[3] = {};
  uint32_t bad[6] = {0, 1, 2, 0, 1, 7};
  Draw2D::Triangles(tex.get(), v, 3, bad, 6);
  auto& cmds = Draw2D::commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].texture, Texture::White().get());
  EXPECT_EQ(cmds[0].indices.size(), 12u);
  // The first quad filled vertices 0 to 3, so the second starts at 4.
  EXPECT_EQ(cmds[0].indices[6], 4u);  // second quad's indices are rebased
  // A zero width stands for no clip, as this quad came before SetClip.
  EXPECT_EQ(cmds[1].clip.width, 0);
  EXPECT_EQ(cmds[2].clip, (Rect{0, 0, 50, 50}));
  EXPECT_EQ(cmds[2].indices.size(), 9u);  // the triangle reaching vertex 7 is dropped
}

}  // namespace
}  // namespace wv
