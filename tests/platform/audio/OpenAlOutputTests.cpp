#include <gtest/gtest.h>

#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/OpenAlConfig.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

#if !WV_HAVE_OPENAL
#define SKIP_WITHOUT_OPENAL() GTEST_SKIP() << "this build has no OpenAL"
#else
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
  TestWorld world;
  std::string dir = TempDir("wave");
  InstallAudio(world.engine(), AudioOutputOptions{AudioOutput::WaveFile, dir + "/mix.wav"});
  EXPECT_TRUE(world.log().Contains("OpenAL output is already set to the null output"));
  EXPECT_EQ(AudioSystem::Current()->outputDescription(), "OpenAL Soft, null output");
}

TEST(OpenAlOutput, WaveWriterConfigEscapesAndRefusesPathsItCannotHold) {
  std::string text = WaveWriterConfig("/tmp/a$b/mix.wav");
  EXPECT_NE(text.find("drivers = wave\n"), std::string::npos);
  EXPECT_NE(text.find("[wave]\nfile = /tmp/a$$b/mix.wav\n"), std::string::npos) << text;
  for (const char* bad : {"", "/tmp/x\n[general]\ndrivers = alsa", "/tmp/#x.wav", " /tmp/x.wav", "/tmp/x.wav "})
    EXPECT_EQ(WaveWriterConfig(bad), "") << bad;
}

}  // namespace
}  // namespace wv::test
