// Mesh colliders made from mesh files (content/meshes/test/*.json): the file's
// triangles are the surface, placed by the object's pose, hit from the side they
// face; an unusable file fails the scene load and says which and why. A body
// sliding over many small triangles glides across their shared edges.
#include <algorithm>
#include <cmath>
#include <memory>

#include "PhysicsFixture.h"
#include "physics/BoxCollider.h"
#include "physics/MeshCollider.h"
#include "physics/PhysicMaterial.h"
#include "physics/Rigidbody.h"
#include "physics/Physics.h"

namespace wv::test {
namespace {

class MeshColliderTest : public PhysicsTest {
 protected:
  static RaycastHit Ray(Vector3 from, Vector3 dir, bool& hit) {
    RaycastHit h;
    hit = Physics::Raycast(from, dir, h, 20, LayerMask::Everything, QueryTriggerInteraction::Ignore);
    return h;
  }
};

TEST_F(MeshColliderTest, AMeshFileIsTheSurfaceWhereTheObjectPutsItAndFacesOneWay) {
  // test/step: a 4 m square at y = 1 facing up; here moved to x = 10 and stretched twice as high.
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Step", "position": [10, 0, 0], "scale": [1, 2, 1],
     "components": [{"$type": "MeshCollider", "mesh": "test/step"}]},
    {"name": "Ball", "position": [10, 4, 0.5], "components": [{"$type": "Rigidbody"}, {"$type": "SphereCollider"}]}
  ]})"));
  Steps(1);
  auto* step = Get<MeshCollider>("Step");
  ASSERT_TRUE(step->inWorld());
  ASSERT_NE(step->mesh(), nullptr);
  EXPECT_EQ(step->mesh()->triangleCount(), 2u);

  bool hit = false;
  RaycastHit down = Ray({10.5f, 6, -1}, Vector3::down(), hit);
  ASSERT_TRUE(hit);
  EXPECT_EQ(down.collider, step);
  EXPECT_NEAR(down.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(down.normal.y, 1.0f, 1e-3f);
  Ray({10.5f, -3, -1}, Vector3::up(), hit);
  EXPECT_FALSE(hit) << "from below, the side it does not face";
  Ray({12.5f, 6, 0}, Vector3::down(), hit);
  EXPECT_FALSE(hit) << "beside the square";

  Steps(150);
  EXPECT_NEAR(Obj("Ball")->transform()->position().y, 2.5f, 0.05f) << "a ball comes to rest on it";
}

TEST_F(MeshColliderTest, AnUnusableMeshFileFailsTheSceneLoadNamingTheFileAndTheFault) {
  struct Case {
    const char* mesh;
    const char* fragment;
  } cases[] = {
      {"test/missing", "asset 'test/missing' cannot be loaded: cannot open"},
      {"../templates/TestCar", "bad mesh name \"../templates/TestCar\""},
      {"test/truncated", "test/truncated.json: "},
      {"test/no_triangles", "test/no_triangles.json: \"triangles\" is missing"},
      {"test/bad_point", "test/bad_point.json: \"vertices\"[0] is not [x, y, z]"},
      {"test/bad_index", "test/bad_index.json: \"triangles\" holds something other than vertex numbers below 3"},
      {"test/flat_line", "test/flat_line.json: every triangle has zero area"},
  };
  for (const Case& c : cases) {
    std::string scene = std::string(R"({"objects": [{"name": "Track", "components": [{"$type": "MeshCollider", "mesh": ")") +
                        c.mesh + "\"}]}]}";
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(scene, "Test", &err)) << c.mesh;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << c.mesh << ": " << err;
    EXPECT_NE(err.find("Track"), std::string::npos) << c.mesh << ": " << err;
  }
}

// A flat strip on y = 0, 8 m wide along z, `pieces` quads long, facing up.
std::shared_ptr<MeshData> Strip(float length, int pieces) {
  auto m = std::make_shared<MeshData>();
  for (int k = 0; k <= pieces; ++k) {
    float z = -length / 2 + length * static_cast<float>(k) / static_cast<float>(pieces);
    m->vertices.push_back({-4, 0, z});
    m->vertices.push_back({4, 0, z});
  }
  for (uint32_t k = 0; k < static_cast<uint32_t>(pieces); ++k) {
    uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;  // a, b this edge; c, d the next
    m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
  }
  return m;
}

TEST_F(MeshColliderTest, AFastSlidingBoxGlidesOverTheEdgesBetweenSmallTriangles) {
  SceneObject* track = SceneObject::Create("Track");
  auto* mesh = track->AddComponent<MeshCollider>();
  mesh->material = {0, 0, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average};
  mesh->SetMesh(Strip(40, 80));
  SceneObject* box = SceneObject::Create("Box");
  auto* body = box->AddComponent<Rigidbody>();
  body->mass = 1200;
  auto* shape = box->AddComponent<BoxCollider>();
  shape->size = {1.8f, 0.5f, 4};
  shape->material = mesh->material;
  box->transform()->SetPosition({0, 0.25f, -15});
  Steps(1);
  body->SetVelocity({0, 0, 25});
  // An edge it catches on throws it up and sets it spinning about its width.
  float highest = 0, fastestPitch = 0;
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    highest = std::max(highest, box->transform()->position().y - 0.25f);
    fastestPitch = std::max(fastestPitch, std::fabs(body->angularVelocity().x));
  }
  EXPECT_LT(highest, 0.05f) << "it hopped";
  EXPECT_LT(fastestPitch, 0.5f) << "it tumbled";
  EXPECT_GT(box->transform()->position().z, 0) << "it slid on";
}

}  // namespace
}  // namespace wv::test
