/*
 * Holds sound sources to one set of playback rules on two backends, from play, stop and seek to
 * one-shots, scene changes and pausing. Each test gets a fresh world with its own audio system,
 * drives sources through their methods, and reads the outcome from the source as well as from the
 * system's list of voices. Positions may advance with real time, so tests that wait for a sound
 * step frames that also sleep, and compare running times with some margin.
 */
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "audio/SoundMixer.h"

namespace wv::test {
namespace {

// The same behaviour on the real library (OpenAL Soft on its null output, as
// in headless runs) and on our own NullAudioBackend (builds without OpenAL).
enum class Backend { OpenAlNullOutput, OwnNullBackend };

class SoundSourceState : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    RegisterAudioTypes();
    if (GetParam() == Backend::OpenAlNullOutput) {
      InstallAudio(world.engine(), /*headless=*/true);
    } else {
      // Adding the service directly, without InstallAudio, gives this parameter the null backend
      // whatever the build contains.
      world.engine().AddService(std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>()));
    }
    audio = AudioSystem::Current();
    ASSERT_TRUE(audio);
  }
  // Adds up the oneShot flags, so a voice that plays a source's own clip does not count.
  size_t oneShotVoices() const {
    size_t n = 0;
    for (auto& v : audio->Voices()) n += v.oneShot;
    return n;
  }
  TestWorld world;
  // Not owned: the system belongs to the engine of `world` and is valid only as long as that
  // lives.
  AudioSystem* audio = nullptr;
};

TEST_P(SoundSourceState, PlayAndStop) {
  SoundSource* src = MakeSource(MakeTone("tone", 0.5f));
  // Looping keeps the tone from running out on a slow machine, so only Stop can end it.
  src->loop = true;
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  StepRealtime(world, 3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_GT(src->time(), 0.0f);
  auto voices = audio->Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "tone");
  EXPECT_EQ(voices[0].source.get(), src);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
  // Play after Stop starts over.
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // Not compared with exactly 0, because the mixer may have moved on since Play.
  EXPECT_LT(src->time(), 0.1f);
}

TEST_P(SoundSourceState, AClipEndsAfterItsLengthUnlessItLoops) {
  SoundSource* once = MakeSource(MakeTone("short", 0.1f), "Once");
  SoundSource* looped = MakeSource(MakeTone("short", 0.1f), "Looped");
  looped->loop = true;
  once->Play();
  looped->Play();
  // The clip takes about 6 frames. The 2 s are only a limit for slow machines, as StepUntil
  // returns once the source has stopped.
  EXPECT_TRUE(StepUntil(world, [&] { return !once->isPlaying(); }, 2.0)) << "a 0.1 s clip is still playing";
  StepRealtime(world, 6);  // well past the clip's length
  EXPECT_TRUE(looped->isPlaying());
  // The time of a looping source wraps at the clip's length, so it stays within 0.1 s; the extra
  // millisecond covers rounding.
  EXPECT_LT(looped->time(), 0.1f + 1e-3f);
}

TEST_P(SoundSourceState, OneShotsOverlapCountAsPlayingAndEndOnTheirOwn) {
  auto shortClip = MakeTone("blip", 0.1f);
  SoundSource* src = MakeSource(MakeTone("hum", 2.0f));
  src->PlayOneShot(shortClip.get());
  src->PlayOneShot(shortClip.get(), 0.5f);
  // The source's own clip has not been started, so this answer rests on the one-shots alone.
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(oneShotVoices(), 2u);
  EXPECT_EQ(src->time(), 0.0f);  // one-shots have no place in the source's own clip
  EXPECT_TRUE(StepUntil(world, [&] { return !src->isPlaying(); }, 2.0));
  // One more frame gives the system the chance to collect the finished voices before they are
  // counted.
  world.Step();
  EXPECT_EQ(oneShotVoices(), 0u);  // finished one-shots give their voices back

  // Stop ends the source's own clip and its one-shots alike.
  src->Play();
  src->PlayOneShot(shortClip.get());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(oneShotVoices(), 0u);
}

TEST_P(SoundSourceState, OneShotsAreCappedAndTheOldestGivesWay) {
  auto clip = MakeTone("long", 2.0f);
  SoundSource* src = MakeSource(clip);
  // Asks for 8 more than the cap. The clips last 2 s, far longer than the loop should take, so the
  // count stays at the cap only if earlier voices are cut off.
  for (size_t i = 0; i < AudioSystem::kMaxOneShots + 8; ++i) src->PlayOneShot(clip.get());
  EXPECT_EQ(oneShotVoices(), AudioSystem::kMaxOneShots);
  // A voice that gave way must have left the list, not stay in it as stopped.
  for (auto& v : audio->Voices()) EXPECT_EQ(v.state, VoiceState::Playing);
}

TEST_P(SoundSourceState, SeekingAndTheTimeSetBeforePlay) {
  SoundSource* src = MakeSource(MakeTone("tone", 1.0f));
  // No voice exists yet, so the source itself has to keep this time, report it and hand it to
  // Play.
  src->SetTime(0.6f);
  EXPECT_FLOAT_EQ(src->time(), 0.6f);
  src->Play();
  EXPECT_GE(src->time(), 0.55f);
  src->SetTime(0.2f);
  EXPECT_GE(src->time(), 0.15f);
  EXPECT_LT(src->time(), 0.5f);
  // In a clip of 1 s, 1.25 wraps to 0.25, under the limit of 0.5; holding it at the end would give
  // about 1.
  src->SetTime(1.25f);  // past the end wraps around
  EXPECT_LT(src->time(), 0.5f);
}

TEST_P(SoundSourceState, PlayOnAwakeFromASceneAndDisablingStops) {
  // Only Quiet sets playOnAwake, so Music also shows that it is on by default.
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Music", "components": [{"$type": "SoundSource", "clip": "engine", "loop": true}]},
    {"name": "Quiet", "components": [{"$type": "SoundSource", "clip": "engine", "playOnAwake": false}]}]})"));
  auto* music = SceneObject::Find("Music")->GetComponent<SoundSource>();
  auto* quiet = SceneObject::Find("Quiet")->GetComponent<SoundSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());

  music->gameObject()->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  music->Play();  // refused while inactive
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(world.log().Contains("Can not play a disabled sound source: Music"));
  music->gameObject()->SetActive(true);  // enabled again: plays on awake again
  EXPECT_TRUE(music->isPlaying());

  // Here the component alone is disabled and its object stays active; that is enough to refuse
  // one-shots too.
  quiet->SetEnabled(false);
  quiet->PlayOneShot(quiet->clip);
  EXPECT_FALSE(quiet->isPlaying());
}

TEST_P(SoundSourceState, DestroyedSourcesAndUnloadedScenesLeaveNoVoices) {
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "A", "components": [{"$type": "SoundSource", "clip": "engine", "loop": true}]},
    {"name": "B", "components": [{"$type": "SoundSource", "clip": "explosion", "playOnAwake": false}]}]})"));
  auto* b = SceneObject::Find("B")->GetComponent<SoundSource>();
  b->PlayOneShot(b->clip);
  b->Play();
  // A's loop, B's one-shot and B's own clip make three voices from two sources.
  EXPECT_EQ(audio->Voices().size(), 3u);
  Destroy(b->gameObject());
  world.Step();
  EXPECT_EQ(audio->Voices().size(), 1u);  // A's clip only

  // The new scene replaces the old one, A included, and its voice must be gone without another
  // frame.
  ASSERT_TRUE(world.Load(R"({"objects": []})", "Next"));
  EXPECT_TRUE(audio->Voices().empty());
}

TEST_P(SoundSourceState, MasterPauseHoldsEverySoundAndResumesIt) {
  SoundSource* src = MakeSource(MakeTone("tone", 0.3f));
  src->Play();
  StepRealtime(world, 2);
  SoundMixer::SetPaused(true);
  float held = src->time();
  StepRealtime(world, 24);  // longer than the clip
  EXPECT_TRUE(src->isPlaying());  // paused sounds still count as playing
  // The slack is little more than one frame of 1/60 s, far below the 0.4 s stepped since the
  // pause.
  EXPECT_NEAR(src->time(), held, 0.02f);
  // A sound started while paused waits too.
  SoundSource* late = MakeSource(MakeTone("late", 0.1f), "Late");
  late->Play();
  // 12 frames are 0.2 s, twice the length of this clip, so it would have ended had it not been
  // held.
  StepRealtime(world, 12);
  EXPECT_TRUE(late->isPlaying());
  SoundMixer::SetPaused(false);
  EXPECT_TRUE(StepUntil(world, [&] { return !src->isPlaying() && !late->isPlaying(); }, 2.0));

  // The app going to the background pauses as well.
  src->Play();
  // The pause is checked after a frame, as is the resume. These frames do not sleep, so the 0.3 s
  // clip has hardly moved on by the last check.
  world.engine().SetPaused(true);
  world.Step();
  EXPECT_EQ(audio->Voices()[0].state, VoiceState::Paused);
  world.engine().SetPaused(false);
  world.Step();
  EXPECT_EQ(audio->Voices()[0].state, VoiceState::Playing);
}

// The generator's strings become part of the test names, where GoogleTest allows only letters,
// digits and underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Backends, SoundSourceState,
                         ::testing::Values(Backend::OpenAlNullOutput, Backend::OwnNullBackend),
                         [](const auto& info) {
                           return info.param == Backend::OpenAlNullOutput ? "OpenAlNullOutput" : "OwnNullBackend";
                         });

}  // namespace
}  // namespace wv::test
