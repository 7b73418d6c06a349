/*
 * Checks how sound clips are found, by name from code and by name from a scene file. The first
 * test loads the game's sounds and measures their length, channels and loudness, so an unsuitable
 * file fails here and not in play. The others feed in names that must be refused and check that
 * the error tells what went wrong. The audio types are registered before a world is made.
 */
#include <gtest/gtest.h>

#include "audio/AudioClip.h"
#include "audio/AudioModule.h"
#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "core/Assets.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

TEST(AudioClip, EveryGameSoundLoadsByNameFromTheContentFolder) {
  RegisterAudioTypes();
  TestWorld world;
  struct Sound {
    const char* name;
    float minSeconds, maxSeconds;
  };
  // The loops must be long enough not to buzz; the effects short enough to overlap.
  const Sound sounds[] = {{"engine", 1, 1}, {"skid", 1, 1}, {"crash1", 0.3f, 1}, {"crash2", 0.3f, 1},
                          {"crash3", 0.3f, 1}, {"missile_impact", 0.3f, 1}, {"explosion", 1, 3},
                          {"pickup", 0.1f, 0.5f}, {"ui_click", 0.02f, 0.1f}, {"countdown_beep", 0.1f, 0.5f}};
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    std::string error;
    auto clip = Assets::Load<AudioClip>(s.name, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), s.name);
    EXPECT_EQ(clip->channels(), 1);  // mono, so it can be placed in the world
    EXPECT_GE(clip->length(), s.minSeconds - 0.001f);
    EXPECT_LE(clip->length(), s.maxSeconds + 0.001f);
    int peak = 0;
    // Widened to int first, so the lowest 16-bit sample, -32768, counts as 32768.
    for (int16_t v : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 8000) << "the sound is nearly silent";
  }
}

TEST(AudioClip, SoundNamesCannotLeaveTheContentFolder) {
  RegisterAudioTypes();
  TestWorld world;
  // The names cover parent and absolute paths, empty and dot segments, a backslash, an empty name
  // and a control character. Load must refuse them itself and fill in the error, whether or not
  // its caller checked the name.
  for (const char* bad : {"../settings", "/etc/passwd", "a//b", "a/./b", "x\\y", "", "missing\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsSafeAssetName(bad));
    std::string error;
    EXPECT_FALSE(Assets::Load<AudioClip>(bad, &error));
    EXPECT_FALSE(error.empty());
  }
  // Subfolders, hyphens and dots inside a name remain allowed.
  for (const char* good : {"engine", "ui/click", "crash-2.b"}) EXPECT_TRUE(IsSafeAssetName(good)) << good;
  std::string error;
  EXPECT_FALSE(Assets::Load<AudioClip>("no_such_sound", &error));
  // A well-formed name with no file behind it reports the file name that was looked for, extension
  // included.
  EXPECT_NE(error.find("no_such_sound.wav"), std::string::npos) << error;
}

TEST(AudioClip, SceneFilesNameClipsAndAMissingOneFailsTheLoad) {
  RegisterAudioTypes();
  TestWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Car", "components": [
      {"$type": "SoundSource", "clip": "engine", "loop": true, "playOnAwake": false, "volume": 0.5,
       "spatialBlend": 1, "minDistance": 5}]}]})"));
  auto* src = SceneObject::Find("Car")->GetComponent<SoundSource>();
  // The text in the scene file has been resolved to a loaded clip by the time the load returns.
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->name(), "engine");
  EXPECT_TRUE(src->loop);
  EXPECT_FLOAT_EQ(src->minDistance, 5);

  std::string error;
  EXPECT_FALSE(world.engine().LoadSceneFromJson(
      R"({"objects": [{"name": "Car", "components": [{"$type": "SoundSource", "clip": "nope"}]}]})", "Bad", &error));
  // The message must give both the field and the missing clip, so that the mistake can be found in
  // a large scene file.
  EXPECT_NE(error.find("clip"), std::string::npos) << error;
  EXPECT_NE(error.find("nope"), std::string::npos) << error;
}

}  // namespace
}  // namespace wv::test
