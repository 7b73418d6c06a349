/*
 * Checks what the audio system passes on to its mixer by running it on a backend whose settings
 * can be read back. A test changes a sound source, a listener or the master volume, steps a frame
 * where the change needs one, and compares what arrived. Source fields and the listener pose
 * travel at the end of a frame, while the master volume goes through at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestKit.h"
#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "audio/SoundListener.h"
#include "audio/SoundMixer.h"

namespace wv::test {
namespace {

// On our own null backend the settings that reached the mixer can be read back.
class AudioSync : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    auto owned = std::make_unique<NullAudioBackend>();
    // The plain pointer is taken before ownership moves to the audio system and from there to the
    // engine, so it is valid as long as the world is.
    backend = owned.get();
    world.engine().AddService(std::make_unique<AudioSystem>(std::move(owned)));
    audio = AudioSystem::Current();
  }
  // Finds the source's own voice and leaves out one-shots, which can belong to the same source. If
  // there is none the test is marked as failed, and a static default is returned so that the
  // reference stays valid.
  const VoiceSettings& applied(SoundSource* src) {
    for (auto& v : audio->Voices())
      if (v.source.get() == src && !v.oneShot) return *backend->settings(v.id);
    ADD_FAILURE() << "no voice";
    static VoiceSettings none;
    return none;
  }
  TestWorld world;
  NullAudioBackend* backend = nullptr;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioSync, FieldChangesAndMovementReachTheMixerAtTheFrameEnd) {
  SoundSource* src = MakeSource(MakeTone("tone", 1.0f));
  src->loop = true;
  src->spatialBlend = 1;
  src->minDistance = 5;
  src->transform()->SetPosition({1, 2, 3});
  src->Play();
  // Checked without a step: Play itself hands over the current fields, so a sound does not begin
  // at an outdated place.
  EXPECT_EQ(applied(src).position, Vector3(1, 2, 3));
  EXPECT_TRUE(applied(src).loop);
  EXPECT_FLOAT_EQ(applied(src).minDistance, 5);

  src->transform()->SetPosition({10, 0, -4});
  src->volume = 0.25f;
  src->pitch = 1.5f;
  world.Step();
  EXPECT_EQ(applied(src).position, Vector3(10, 0, -4));
  EXPECT_FLOAT_EQ(applied(src).gain, 0.25f);
  EXPECT_FLOAT_EQ(applied(src).pitch, 1.5f);

  src->mute = true;
  world.Step();
  // Muting takes the gain to 0 whatever the volume is, here 0.25, and the voice keeps running.
  EXPECT_EQ(applied(src).gain, 0.0f);
  EXPECT_TRUE(src->isPlaying());  // muted sounds play on
}

TEST_F(AudioSync, OutOfRangeFieldsAreMadeSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float volume, pitch, blend, minDistance, maxDistance;
    VoiceSettings expected;  // gain, pitch, loop, blend, min, max
  };
  // Finite values are limited: volume 3 becomes 1, pitch -2 becomes 0, a distance of 0 becomes
  // 0.01, and a maximum of 10 below a minimum of 20 is raised to 20. NaN and infinity give the
  // defaults instead, so an infinite blend ends as 0 and not 1.
  const Case cases[] = {
      {"volume above 1", 3, 1, 0, 1, 500, {1, 1, false, 0, 1, 500, {}}},
      {"negative volume and pitch", -1, -2, 0, 1, 500, {0, 0, false, 0, 1, 500, {}}},
      {"not numbers", nan, nan, nan, nan, nan, {1, 1, false, 0, 1, 500, {}}},
      {"infinite", inf, inf, inf, inf, inf, {1, 1, false, 0, 1, 500, {}}},
      {"blend above 1, zero distances", 1, 1, 7, 0, 0, {1, 1, false, 1, 0.01f, 0.01f, {}}},
      {"max below min", 1, 1, 1, 20, 10, {1, 1, false, 1, 20, 20, {}}},
  };
  SoundSource* src = MakeSource(MakeTone("tone", 1.0f));
  // One voice serves all the rows. A row sets all five fields, so nothing carries over, and the
  // few frames stepped are far shorter than the 1 s tone.
  src->Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    src->volume = c.volume;
    src->pitch = c.pitch;
    src->spatialBlend = c.blend;
    src->minDistance = c.minDistance;
    src->maxDistance = c.maxDistance;
    world.Step();
    EXPECT_EQ(applied(src), c.expected);
  }
}

// Camera and listeners stand at different places, so the position read back tells which one was
// chosen. Each change needs a step before it can be seen.
TEST_F(AudioSync, TheListenerIsTheFirstEnabledListenerElseTheMainCameraElseTheOrigin) {
  SceneObject* camera = SceneObject::Create("Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition({0, 5, -10});
  SceneObject* ears = SceneObject::Create("Ears");
  ears->transform()->SetPosition({3, 1, 0});
  ears->transform()->SetEulerAngles({0, 90, 0});
  SceneObject* second = SceneObject::Create("SecondEars");

  world.Step();
  EXPECT_EQ(backend->listener().position, Vector3(0, 5, -10));  // no listener: the main camera

  ears->AddComponent<SoundListener>();
  second->AddComponent<SoundListener>();
  world.Step();
  EXPECT_EQ(backend->listener().position, Vector3(3, 1, 0));
  EXPECT_NEAR(backend->listener().forward.x, 1, 1e-5f);  // yaw 90: facing +x
  EXPECT_NEAR(backend->listener().forward.z, 0, 1e-5f);
  // Having two enabled listeners is not an error: the first is used and the log gives their
  // number.
  EXPECT_TRUE(world.log().Contains("2 sound listeners are enabled"));

  ears->SetActive(false);
  world.Step();
  // An inactive object's listener no longer counts, so the second takes over.
  EXPECT_EQ(backend->listener().position, second->transform()->position());

  Destroy(second);
  Destroy(camera);
  world.Step();
  // With no listener and no main camera left, the pose goes back to the default and does not keep
  // its last value.
  EXPECT_EQ(backend->listener(), ListenerPose{});
}

TEST_F(AudioSync, MasterVolumeReachesTheMixerAtOnceAndANewSystemStartsAtFull) {
  SoundMixer::SetVolume(0);
  // No frame is stepped in this test, so the gain must arrive within the SetVolume call.
  EXPECT_EQ(backend->masterGain(), 0.0f);
  SoundMixer::SetVolume(2);
  EXPECT_EQ(backend->masterGain(), 1.0f);
  SoundMixer::SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(backend->masterGain(), 1.0f);
  SoundMixer::SetVolume(0.3f);
  SoundMixer::SetPaused(true);
  // The mixer's volume and pause state are static and would outlive a system, so creating a new
  // one resets 0.3 to 1 and lifts the pause.
  AudioSystem fresh(std::make_unique<NullAudioBackend>());
  EXPECT_EQ(SoundMixer::volume(), 1.0f);
  EXPECT_FALSE(SoundMixer::paused());
}

}  // namespace
}  // namespace wv::test
