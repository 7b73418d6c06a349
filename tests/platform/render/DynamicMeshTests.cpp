// A component that grows a strip mesh and asks for one rebuild per frame, the
// way skid marks do.
#include <gtest/gtest.h>

#include <cmath>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "render/Camera.h"
#include "render/MeshHolder.h"
#include "render/MeshRenderer.h"
#include "render/NullBackend.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

// The points are the only lasting state: adding one just records it and queues a rebuild, and the
// rebuild derives the whole mesh from the list again.
class StripBuilder : public Component {
 public:
  std::vector<Vector3> points;
  int rebuilds = 0;
  void Add(Vector3 p) {
    points.push_back(p);
    // The component itself is the key of the request, so several calls in one frame end in a
    // single rebuild that sees all the points.
    Renderer::Get()->RequestRebuild(this, [this] { rebuild(); });
  }
  void rebuild() {
    ++rebuilds;
    auto* filter = gameObject()->GetComponent<MeshHolder>();
    // Created on the first rebuild and refilled afterwards, so a Mesh pointer taken by a reader
    // stays good across rebuilds.
    if (!filter->sharedMesh()) filter->SetMesh(std::make_shared<Mesh>());
    Mesh& m = *filter->sharedMesh();
    m.Clear();
    // With i + 1 on the left, an empty list or a single point gives no segment and no unsigned
    // wrap-round.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      // Index of this segment's first vertex. Segments share no vertices, so the second one starts
      // at 4.
      uint32_t d = static_cast<uint32_t>(m.vertices.size());
      // Near left, near right, far left, far right. The offset is along x only, which gives a
      // strip 0.2 wide when the points advance along z.
      for (Vector3 p : {points[i] + Vector3(-0.1f, 0, 0), points[i] + Vector3(0.1f, 0, 0),
                        points[i + 1] + Vector3(-0.1f, 0, 0), points[i + 1] + Vector3(0.1f, 0, 0)}) {
        m.vertices.push_back(p);
        m.colors.push_back(Color32(0, 0, 0, 200));
      }
      // For d = 4 this adds (4, 6, 5) and (6, 7, 5). Both wind the same way, so a flat strip
      // running towards +z faces up.
      m.triangles.insert(m.triangles.end(), {d, d + 2, d + 1, d + 2, d + 3, d + 1});
    }
    // Has to come after the triangles are in place, because the normals are worked out from them.
    m.RecalculateNormals();
    m.MarkChanged();
  }
};

TEST(DynamicMeshTest, RebuiltOncePerFrameAndDrawnWithItsNewShape) {
  test::TestWorld world;
  RegisterRenderTypes();
  // The scene below names this component by "$type", so it must be registered before the load.
  TypeRegistry::Get().ComponentType<StripBuilder>("StripBuilder");
  InstallRenderer(world.engine(), RenderOptions{});
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Cam", "position": [0, 5, -10], "rotation": [20, 0, 0], "components": [{"$type": "Camera"}]},
    {"name": "Marks", "components": [{"$type": "MeshHolder"}, {"$type": "MeshRenderer", "material": "builtin/skidmark"},
                                     {"$type": "StripBuilder"}]}]})"));
  auto* strip = SceneObject::Find("Marks")->GetComponent<StripBuilder>();
  auto* renderer = SceneObject::Find("Marks")->GetComponent<MeshRenderer>();
  for (int i = 0; i < 5; ++i) strip->Add({0, 0, i * 0.5f});
  world.Step();
  EXPECT_EQ(strip->rebuilds, 1);
  Mesh* mesh = renderer->mesh();
  ASSERT_NE(mesh, nullptr);
  // Five points make four segments of four vertices each.
  EXPECT_EQ(mesh->vertices.size(), 16u);
  EXPECT_EQ(mesh->Validate(), "");
  EXPECT_TRUE(renderer->isVisible());
  // The strip is see-through: it is drawn in the transparent pass.
  auto& views = static_cast<NullBackend*>(Renderer::Get()->backend())->lastViews();
  ASSERT_EQ(views.size(), 1u);
  ASSERT_EQ(views[0].transparent.size(), 1u);
  EXPECT_EQ(views[0].transparent[0].mesh, mesh);

  world.Step();
  EXPECT_EQ(strip->rebuilds, 1);  // nothing new, no rebuild
  // Read before the new point is added, to compare with the version after the rebuild.
  uint64_t version = mesh->version();
  strip->Add({0, 0, 100});  // far out of view: the bounds follow the data
  world.Step();
  EXPECT_EQ(strip->rebuilds, 2);
  EXPECT_GT(mesh->version(), version);
  EXPECT_NEAR(mesh->bounds().max().z, 100, 1e-4f);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

// Each axis is taken on its own, so a corner need not be a vertex: (1,2,3) and (-1,5,0) give the
// minimum (-1,2,0).
TEST(MeshBoundsTest, BoxAroundEveryVertexPassingOverOnesThatAreNotNumbers) {
  const float nan = std::nanf("");
  struct Case {
    std::vector<Vector3> vertices;
    Vector3 min, max;
  } cases[] = {
      {{{1, 2, 3}}, {1, 2, 3}, {1, 2, 3}},
      {{{1, 2, 3}, {-1, 5, 0}}, {-1, 2, 0}, {1, 5, 3}},
      {{{0, 0, 0}, {4, -2, 1}, {-3, 1, 7}}, {-3, -2, 0}, {4, 1, 7}},  // an odd count
      {{{nan, nan, nan}, {2, 2, 2}, {-2, 0, 1}}, {-2, 0, 1}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    Mesh m;
    m.vertices = c.vertices;
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().min(), c.min) << c.vertices.size();
    EXPECT_EQ(m.bounds().max(), c.max) << c.vertices.size();
  }
  Mesh none;
  none.vertices = {{nan, 0, 0}};
  none.RecalculateBounds();
  // One coordinate that is not a number discards the whole vertex, and with no vertex left the
  // bounds are the default ones.
  EXPECT_EQ(none.bounds(), Bounds{});
}

}  // namespace
}  // namespace wv
