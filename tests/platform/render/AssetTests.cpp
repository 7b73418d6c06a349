// Pictures, materials and meshes as named assets, and the procedural shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Assets.h"
#include "core/Settings.h"
#include "render/Material.h"
#include "render/MeshPrimitives.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

// Loads assets by name from the tests' own content directory. The cache is static and would
// outlive a test, so it is emptied before and after each one, and an asset decoded by one test is
// never handed to the next. The world member is built before SetUp runs.
class AssetTest : public ::testing::Test {
 protected:
  static EngineOptions Fixture() {
    EngineOptions o;
    o.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/render/content";
    return o;
  }
  void SetUp() override {
    Assets::ClearCache();
    RegisterRenderTypes();
  }
  void TearDown() override { Assets::ClearCache(); }
  test::TestWorld world{Fixture()};
};

TEST_F(AssetTest, SpritesLoadByNameAndBadOnesSayWhy) {
  auto dot = Assets::Load<Sprite>("ui/dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->size(), Vector2(2, 1));
  // Pixels are four bytes each, red first: index 6 is 1 * 4 + 2, the blue of the second pixel, and
  // index 7 is its alpha.
  EXPECT_EQ(dot->texture->pixels()[6], 255);  // second pixel blue
  EXPECT_EQ(dot->texture->pixels()[7], 128);
  // Comparing addresses rather than contents proves that the sprite holds the very texture a load
  // by the same name returns.
  EXPECT_EQ(Assets::Load<Texture>("ui/dot").get(), dot->texture.get());  // one decode, shared

  struct Case {
    const char* name;
    const char* error;
  };
  // The first two names are well formed and fail at the file; the other four are refused for their
  // spelling alone. "ui/./dot" is among them although it would lead to the same file as "ui/dot".
  for (const Case& c : {Case{"ui/missing", "cannot open"}, Case{"ui/broken", "not a picture"},
                        Case{"../../../etc/passwd", "bad picture name"}, Case{"/etc/hosts", "bad picture name"},
                        Case{"ui/./dot", "bad picture name"}, Case{"", "bad picture name"}}) {
    // Fresh for each case, so a message left by one failure cannot satisfy the next.
    std::string err;
    EXPECT_EQ(Assets::Load<Sprite>(c.name, &err), nullptr) << c.name;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
  }
}

TEST_F(AssetTest, SpriteDescriptionsGiveBordersAndPivots) {
  auto framed = Assets::Load<Sprite>("ui/framed");
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->border, Vector4(1, 0, 0.5f, 0));
  EXPECT_EQ(framed->pivot, Vector2(0, 1));
  EXPECT_EQ(Assets::Load<Sprite>("ui/dot")->border, Vector4());  // no description: no border

  std::string err;
  EXPECT_EQ(Assets::Load<Sprite>("ui/badframe", &err), nullptr);
  // The message has to name the description and not the picture, since the description is what
  // needs correcting.
  EXPECT_NE(err.find("badframe.json"), std::string::npos) << err;
}

TEST_F(AssetTest, FlagsComeFromTheFlagSetAndTheWorldFlagIsOurs) {
  std::string dir = test::TempDir("flags");
  std::vector<uint8_t> green = {0, 255, 0, 255};
  ASSERT_TRUE(WritePng(dir + "/de.png", 1, 1, green));
  // Must be set before the first load below, which looks in this directory for its picture.
  Settings::Set("pictures.flagsDir", dir);
  // The file is called de.png, so an upper-case country code has to be lowered before the path is
  // built.
  auto de = Assets::Load<Sprite>("flags/DE");
  ASSERT_NE(de, nullptr);
  EXPECT_EQ(de->texture->pixels()[1], 255);
  std::string err;
  EXPECT_EQ(Assets::Load<Sprite>("flags/zz", &err), nullptr);
  EXPECT_NE(err.find(dir + "/zz.png"), std::string::npos) << err;
  // Settings are static like the cache, and the fixture does not reset them; left alone, later
  // tests would look for flags in this temporary directory.
  Settings::Clear();
}

// The game's own content: our world flag, a country from the flag package,
// and the generated pictures.
TEST(ContentPicturesTest, WorldFlagCountryFlagsAndGeneratedPictures) {
  // Built with default options, unlike the fixture's world, so names resolve to the real content.
  // The cache has to be cleared by hand here because no fixture does it.
  test::TestWorld real;
  Assets::ClearCache();
  RegisterRenderTypes();
  std::string err;
  auto ew = Assets::Load<Sprite>("flags/ew", &err);
  ASSERT_NE(ew, nullptr) << err;
  EXPECT_EQ(ew->size(), Vector2(320, 240));
  auto fr = Assets::Load<Sprite>("flags/fr", &err);
  ASSERT_NE(fr, nullptr) << err << " (is iso-flags-png-320x240 installed?)";
  EXPECT_EQ(fr->size(), Vector2(320, 240));
  for (const char* name : {"fx/particle", "avatars/0", "avatars/11", "cars/car_1", "cars/car_6"}) {
    EXPECT_NE(Assets::Load<Sprite>(name, &err), nullptr) << name << ": " << err;
  }
  Assets::ClearCache();
}

TEST_F(AssetTest, MaterialsFromFilesAndBuiltins) {
  std::string err;
  auto glass = Assets::Load<Material>("glass", &err);
  ASSERT_NE(glass, nullptr) << err;
  EXPECT_EQ(glass->blend, BlendMode::Alpha);
  EXPECT_FALSE(glass->lit);
  EXPECT_TRUE(glass->transparent());
  // The tolerance leaves room for a colour held in eight bits, where a half becomes 128/255, about
  // 0.502.
  EXPECT_NEAR(glass->color.a, 0.5f, 0.01f);
  EXPECT_EQ(glass->tiling, Vector2(2, 3));
  ASSERT_NE(glass->texture, nullptr);
  EXPECT_EQ(glass->texture->width(), 2);
  EXPECT_NE(Assets::Load<Material>("builtin/skidmark"), nullptr);
  EXPECT_TRUE(Assets::Load<Material>("builtin/skidmark")->vertexColors);
  // A shiny one: highlight, its tightness, gloss from the vertex alpha, a moving texture.
  auto shiny = Assets::Load<Material>("shiny", &err);
  ASSERT_NE(shiny, nullptr) << err;
  EXPECT_FLOAT_EQ(shiny->specular, 0.8f);
  EXPECT_FLOAT_EQ(shiny->shininess, 90);
  EXPECT_TRUE(shiny->vertexGloss);
  EXPECT_EQ(shiny->scroll, Vector2(0.1f, -0.02f));
  EXPECT_FALSE(shiny->transparent());
  EXPECT_EQ(glass->specular, 0);

  struct Case {
    const char* name;
    const char* error;
  };
  // Each row fails for one reason. "badtexture" shows an error in a nested asset being passed up
  // with the texture's name, "builtin/shiny" that the builtin prefix does not fall back to the
  // file called "shiny", and "../materials/glass" that a name is refused even when its path would
  // lead back to a good material.
  for (const Case& c : {Case{"badcolour", "\"color\" is not a colour"}, Case{"badtexture", "texture \"ui/missing\""},
                        Case{"badblend", "\"blend\" must be"}, Case{"nothere", "cannot"},
                        Case{"badshine", "\"specular\" must be 0..4"}, Case{"badscroll", "\"scroll\" is not [x, y]"},
                        Case{"builtin/shiny", "no builtin material"}, Case{"../materials/glass", "bad material name"}}) {
    // The string is shared with the loads above and with the other cases; without this a load that
    // failed silently would be judged on an old message.
    err.clear();
    EXPECT_EQ(Assets::Load<Material>(c.name, &err), nullptr) << c.name;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
  }
}

TEST_F(AssetTest, MeshFilesExplicitAndRevolvedWithErrors) {
  std::string err;
  auto ramp = Assets::Load<Mesh>("ramp", &err);
  ASSERT_NE(ramp, nullptr) << err;
  EXPECT_EQ(ramp->vertices.size(), 4u);
  ASSERT_EQ(ramp->normals.size(), 4u);  // computed
  EXPECT_EQ(ramp->tangents.size(), 4u);
  EXPECT_EQ(ramp->colors[3], Color32(255, 255, 255, 128));
  // Extents are half sizes, so the ramp fills a box of 1 by 1 by 1.
  EXPECT_EQ(ramp->bounds().extents, Vector3(0.5f, 0.5f, 0.5f));
  auto dish = Assets::Load<Mesh>("dish", &err);
  ASSERT_NE(dish, nullptr) << err;
  EXPECT_EQ(dish->vertices.size(), 3u * 17u);
  EXPECT_NEAR(dish->bounds().max().y, 3, 1e-4f);

  struct Case {
    const char* name;
    const char* error;
  };
  for (const Case& c : {Case{"badindex", "past the last vertex"}, Case{"badcount", "uvs do not match"},
                        Case{"toomany", "\"segments\" must be"}, Case{"builtin/teapot", "no builtin mesh"}}) {
    err.clear();
    EXPECT_EQ(Assets::Load<Mesh>(c.name, &err), nullptr) << c.name;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
  }
}

// Every builtin is closed and well formed, and its triangles face the way its
// normals point (so back-face culling never hides a front).
TEST(MeshPrimitivesTest, BuiltinsAreWellFormedAndFaceOutwards) {
  for (const char* name : {"box", "sphere", "cylinder", "capsule", "plane", "quad", "bowl"}) {
    auto m = MeshPrimitives::Builtin(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->Validate(), "") << name;
    EXPECT_EQ(m->normals.size(), m->vertices.size()) << name;
    EXPECT_EQ(m->tangents.size(), m->vertices.size()) << name;
    int facing = 0, total = 0;
    // Written as i + 2 < size so that an empty list ends the loop at once; size() - 2 would wrap
    // round to a huge unsigned number.
    for (size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
      Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]], c = m->vertices[m->triangles[i + 2]];
      // The order of the corners decides the direction: a = (0,0,0), b = (0,0,1), c = (1,0,0)
      // gives (0,1,0), facing up. Its length is twice the triangle's area.
      Vector3 face = Vector3::Cross(b - a, c - a);
      // The squared length is compared, so triangles with an area below about 5e-7 are left out;
      // their direction would be mostly rounding error.
      if (face.sqrMagnitude() < 1e-12f) continue;  // pole slivers
      ++total;
      // The sum is not divided by three because only the sign of the dot product is used.
      Vector3 n = m->normals[m->triangles[i]] + m->normals[m->triangles[i + 1]] + m->normals[m->triangles[i + 2]];
      if (Vector3::Dot(face, n) > 0) ++facing;
    }
    EXPECT_EQ(facing, total) << name;
  }
  auto box = MeshPrimitives::Box({2, 4, 6});
  // Box takes full sizes, so 2, 4, 6 comes back as extents 1, 2, 3.
  EXPECT_EQ(box->bounds().extents, Vector3(1, 2, 3));
  // A box's +x face: normal and outward geometry agree (clockwise seen from outside).
  auto sphere = MeshPrimitives::Sphere(2);
  // The argument of Sphere is a radius, not a diameter: every vertex lies 2 from the centre.
  for (size_t i = 0; i < sphere->vertices.size(); ++i) EXPECT_NEAR(sphere->vertices[i].magnitude(), 2, 1e-4f);
  auto bowl = MeshPrimitives::Bowl(60, 12);
  EXPECT_NEAR(bowl->bounds().max().y, 12, 1e-3f);
  EXPECT_NEAR(bowl->bounds().max().x, 60, 0.1f);
  EXPECT_GT(bowl->normals[0].y, 0.99f);  // the floor faces up
}

TEST(TextureTest, PngRoundTripAndRejectsBadInput) {
  std::vector<uint8_t> px = {1, 2, 3, 4, 250, 251, 252, 253};
  auto png = EncodePng(2, 1, px);
  ASSERT_FALSE(png.empty());
  std::string err;
  auto t = Texture::FromMemory(png.data(), png.size(), &err);
  ASSERT_NE(t, nullptr) << err;
  EXPECT_EQ(t->pixels(), px);
  // Two by two pixels need 16 bytes and px holds 8.
  EXPECT_TRUE(EncodePng(2, 2, px).empty());  // wrong pixel count
  EXPECT_EQ(Texture::Create(2, 2, px), nullptr);
  // Ten bytes cover the 8-byte PNG signature and only half of the first chunk's length field, so
  // no header can be read.
  EXPECT_EQ(Texture::FromMemory(png.data(), 10, &err), nullptr);
  EXPECT_FALSE(err.empty());
  // A header claiming a huge picture is refused before any allocation.
  std::vector<uint8_t> huge = png;
  // A PNG's width is a big-endian number at byte 16, after the signature (8), the chunk length (4)
  // and the chunk type (4). The bytes 00 01 00 00 read as 65536.
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536
  EXPECT_EQ(Texture::FromMemory(huge.data(), huge.size(), &err), nullptr);
  uint64_t v = t->version();
  // Update may change the size as well as the pixels. The version has to rise with it, so that a
  // holder of the same texture object can tell its contents are new.
  t->Update(1, 1, {9, 9, 9, 9});
  EXPECT_EQ(t->width(), 1);
  EXPECT_GT(t->version(), v);
}

}  // namespace
}  // namespace wv
