/*
 * Checks which output the OpenAL mix ends up on, judged by the audio system's description and the
 * world's log. OpenAL takes its configuration once per process, so the tests that share this
 * process settle on the null output, and the case that needs other settings runs in a child
 * process. The last test needs no world and no device: it looks only at the text built for the
 * wave writer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "AudioTestKit.h"
#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/OpenAlConfig.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

#if !WV_HAVE_OPENAL
// GTEST_SKIP returns from the function it stands in, so this belongs directly in the test body,
// before the first audio call.
#define SKIP_WITHOUT_OPENAL() GTEST_SKIP() << "this build has no OpenAL"
#else
// A statement that does nothing, so the semicolon at each use still has something to end.
#define SKIP_WITHOUT_OPENAL() (void)0
#endif

TEST(OpenAlOutput, HeadlessRunsMixOnTheNullOutput) {
  SKIP_WITHOUT_OPENAL();
  RegisterAudioTypes();
  TestWorld world;
  InstallAudio(world.engine(), /*headless=*/true);
  ASSERT_TRUE(AudioSystem::Current());
  EXPECT_EQ(AudioSystem::Current()->outputDescription(), "OpenAL Soft, null output");

  InstallAudio(world.engine(), true);  // a second install is refused, the first stays
  EXPECT_TRUE(world.log().Contains("the engine already has an audio system"));
}

TEST(OpenAlOutput, TheFirstOutputChosenHoldsForTheProcess) {
  SKIP_WITHOUT_OPENAL();
  RegisterAudioTypes();
  { TestWorld first; InstallAudio(first.engine(), true); }
  // The first world is gone by now, yet its choice still binds this one: the request for a wave
  // file is logged and the null output stays.
  TestWorld world;
  std::string dir = TempDir("wave");
  InstallAudio(world.engine(), AudioOutputOptions{AudioOutput::WaveFile, dir + "/mix.wav"});
  EXPECT_TRUE(world.log().Contains("OpenAL output is already set to the null output"));
  EXPECT_EQ(AudioSystem::Current()->outputDescription(), "OpenAL Soft, null output");
}

// OpenAL reads its configuration once per process: this runs in a fresh one.
TEST(OpenAlOutputDeathTest, WithoutASoundDeviceTheMixGoesToALoopbackAndStillRuns) {
  SKIP_WITHOUT_OPENAL();
  // The threadsafe style runs the test binary again for the child instead of only forking, so
  // OpenAL has not read its configuration yet when the variables are set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child answers through its exit code, 0 only if output, warning, start and end were all as
  // expected; the line on stderr tells which was not. Its frames need no sleep, because the
  // loopback advances with them and not with the clock.
  EXPECT_EXIT(
      {
        // The only driver allowed is the wave writer with no file: no device opens.
        std::string conf = TempDir("loopback") + "/empty.conf";
        std::fclose(std::fopen(conf.c_str(), "w"));
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        RegisterAudioTypes();
        TestWorld world;
        InstallAudio(world.engine(), /*headless=*/false);
        const std::string& output = AudioSystem::Current()->outputDescription();
        bool warned = world.log().Contains("no sound device could be opened");
        SoundSource* src = MakeSource(MakeTone("blip", 0.1f));
        src->Play();
        bool started = src->isPlaying();
        // The loopback mixes a frame's worth of sound each frame: 0.1 s is 6 frames.
        for (int i = 0; i < 12 && src->isPlaying(); ++i) world.Step();
        bool ended = !src->isPlaying();
        std::fprintf(stderr, "output '%s' warned %d started %d ended %d\n", output.c_str(), warned, started, ended);
        std::exit(output == "OpenAL Soft, loopback (no sound device)" && warned && started && ended ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlOutput, WaveWriterConfigEscapesAndRefusesPathsItCannotHold) {
  std::string text = WaveWriterConfig("/tmp/a$b/mix.wav");
  EXPECT_NE(text.find("drivers = wave\n"), std::string::npos);
  EXPECT_NE(text.find("[wave]\nfile = /tmp/a$$b/mix.wav\n"), std::string::npos) << text;
  // None of these survives as one plain value: a line break would add settings of its own, #
  // begins a comment, and spaces at either end would be lost.
  for (const char* bad : {"", "/tmp/x\n[general]\ndrivers = alsa", "/tmp/#x.wav", " /tmp/x.wav", "/tmp/x.wav "})
    EXPECT_EQ(WaveWriterConfig(bad), "") << bad;
}

}  // namespace
}  // namespace wv::test
