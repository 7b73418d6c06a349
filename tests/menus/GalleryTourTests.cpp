// The gallery's walk: it reads its shot list, plays the steps, names the
// pictures only with plain file names, and reports every shot on its own line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "math/Quaternion.h"
#include "menus/GalleryTour.h"
#include "menus/MenuModule.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

namespace wv {
namespace {

// Types are registered and services installed before Load, because the stage's JSON names its
// component as "Camera" and the loader has to know that type by then.
class GalleryTourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterMenuTypes();
    InstallInput(world.engine());
    InstallRenderer(world.engine(), RenderOptions{});
    InstallUi(world.engine());
    // Post is the marker for the spawn steps. The stage has no player car, no tagged object and no
    // canvas, and the failing shots below depend on that.
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Cam", "components": [{"$type": "Camera"}]},
      {"name": "Post", "position": [2, 0, 9]}]})", "Stage"));
    dir = test::TempDir("gallery");
  }
  // Runs the walk over `list` (JSON) and returns what it printed.
  std::string Run(const std::string& list, bool writeList = true) {
    std::string file = dir + "/shots.json";
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the tour opens it.
    if (writeList) std::ofstream(file) << list;
    std::FILE* out = std::tmpfile();
    auto* tour = SceneObject::Create("Gallery")->AddComponent<GalleryTour>();
    // With writeList false the tour gets a path to which nothing was written, which is how a test
    // asks for an unreadable list.
    tour->shotsFile = writeList ? file : dir + "/none.json";
    tour->outDir = dir + "/pictures";
    tour->quitWhenDone = false;
    tour->out = out;
    // Frames are stepped until the tour reports itself finished or the limit of 20 is reached.
    // Reaching the limit fails the test but still returns the text printed so far.
    EXPECT_TRUE(world.StepUntil([&] { return tour->finished(); }, 20));
    std::string text(4096, '\0');
    std::rewind(out);
    // fread returns the number of bytes it read, and resize trims the buffer to that. Output
    // beyond 4096 bytes would be cut off, so a much longer list needs a larger buffer.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
  }
  test::TestWorld world;
  std::string dir;
};

TEST_F(GalleryTourTest, EveryShotGetsALineAndOnlyPlainNamesBecomeFiles) {
  // Eleven shots, and each fails for a reason of its own kind: two bad names, eight bad steps, and
  // one good shot that has no window to capture. That gives the "11 failed" in the last expected
  // line.
  std::string out = Run(R"({"quality": 5, "shots": [
    {"name": "../outside", "steps": []},
    {"name": "a b", "steps": []},
    {"name": "odd_step", "steps": [{"fly": true}]},
    {"name": "two_keys", "steps": [{"wait": 0, "frames": 2}]},
    {"name": "no_button", "steps": [{"click": "Canvas/Nothing"}]},
    {"name": "no_car", "steps": [{"place": {"at": "Post"}}]},
    {"name": "no_target", "steps": [{"target": {"nearestTagged": "Nobody"}}]},
    {"name": "odd_target", "steps": [{"target": 3}]},
    {"name": "no_template", "steps": [{"spawn": {"template": "NoSuchThing", "at": "Post"}}]},
    {"name": "no_marker", "steps": [{"spawn": {"template": "FxSparks", "at": "Nowhere"}}]},
    {"name": "framed", "caption": "From the post", "steps": [{"wait": 0.1},
      {"camera": {"position": [0, 2, -5], "lookAt": [2, 0, 9]}}, {"timeScale": 0.5}]}]})");
  // Both bad names print the same message, so the first entry holds it twice. Entries without a
  // closing newline match just the start of a message.
  const std::string lines[] = {
      "gallery: a shot without a plain name (letters, digits, - and _) was skipped\n"
      "gallery: a shot without a plain name (letters, digits, - and _) was skipped\n",
      "gallery: odd_step failed: unknown step \"fly\"\n",
      "gallery: two_keys failed: a step is an object with one key\n",
      "gallery: no_button failed: cannot click Canvas/Nothing",
      "gallery: no_car failed: no player car to place\n",
      "gallery: no_target failed: nothing tagged Nobody\n",
      "gallery: odd_target failed: target needs \"car\" or {\"nearestTagged\": TAG}\n",
      "gallery: no_template failed: no such template",
      "gallery: no_marker failed: no marker to spawn at\n",
      // Everything but the picture itself works headless; the renderer says why not.
      "gallery: framed failed: no window to take a screenshot of (headless)\n",
      "gallery: 0 pictures in " + std::string(dir) + "/pictures, 11 failed\n",
  };
  // The search resumes after the previous match, so the lines must appear in this order. When one
  // is not found the position stays put, and the later lines are still checked.
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\nin:\n" << out;
    if (found != std::string::npos) at = found + line.size();
  }
  // Nothing was written beside the pictures' folder.
  EXPECT_FALSE(std::filesystem::exists(dir + "/outside.png"));
  // "../outside" would land beside the folder if joined as it is, and inside it if the dots were
  // stripped. Neither file may exist.
  EXPECT_FALSE(std::filesystem::exists(dir + "/pictures/outside.png"));
}

TEST_F(GalleryTourTest, SpawnMakesATemplateAtAMarkerTurnedAndOffsetInItsFrame) {
  // The marker is turned before the walk runs, so the offset and yaw can be told apart from world
  // axes.
  SceneObject::Find("Post")->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  std::string out = Run(R"({"shots": [{"name": "spawned", "steps": [
    {"spawn": {"template": "FxSparks", "at": "Post", "offset": [0, 1, 3], "yaw": 90}}]}]})");
  SceneObject* made = SceneObject::Find("FxSparks(Clone)");
  ASSERT_TRUE(made) << out;
  // 3 m along the post's forward (+x once turned), 1 m up, and turned 90 degrees further.
  EXPECT_LT(Vector3::Distance(made->transform()->position(), Vector3(5, 1, 9)), 1e-3f);
  // The post's 90 degrees plus the step's 90 make 180, which faces -z. The position is (2, 0, 9)
  // plus (3, 1, 0), or (5, 1, 9).
  EXPECT_LT(Vector3::Distance(made->transform()->forward(), Vector3(0, 0, -1)), 1e-3f);
}

TEST_F(GalleryTourTest, AMissingOrBrokenListIsSaidAndCountsAsAFailure) {
  EXPECT_NE(Run("", false).find("gallery: cannot read the shot list " + dir + "/none.json"), std::string::npos);
  EXPECT_NE(Run("{\"shots\": [").find("gallery: cannot read the shot list"), std::string::npos);
  // A list that parses but has no shots still counts as one failure, so the closing tally reads 0
  // pictures and 1 failed.
  std::string out = Run(R"({"quality": 5})");
  EXPECT_NE(out.find("gallery: the shot list has no \"shots\""), std::string::npos) << out;
  EXPECT_NE(out.find("gallery: 0 pictures in " + dir + "/pictures, 1 failed"), std::string::npos) << out;
}

}  // namespace
}  // namespace wv
