/*
 * Measures what OpenAL really mixes: sounds are played in a world that writes to a wave file, and
 * the recording is read back and judged by its loudness on each side. All tests go through one
 * recording function, which takes a setup step, runs real-time frames and returns the
 * measurements. The file can be read only after the world is gone, so nothing is measured while
 * sounds play. The limits are loose, because the mixer runs on its own clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/audio/AudioTestKit.h"
#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/SoundListener.h"
#include "audio/SoundMixer.h"
#include "audio/WavFile.h"

namespace wv::test {
namespace {

// OpenAL Soft reads its configuration once per process, so every recording of
// this process goes to the same file.
std::string MixDir() { return std::string(WV_BINARY_DIR) + "/test-tmp/audio-mix-" + std::to_string(getpid()); }

// `left` and `right` come from the same 50 ms window, so their ratio tells the side a sound came
// from. Everything stays 0 if the file cannot be read.
struct Mix {
  double left = 0, right = 0;  // RMS of the loudest 50 ms, 0..1
  int peak = 0;                // largest sample anywhere, 0..32768
  int tailPeak = 0;            // largest sample of the last 100 ms
  double seconds = 0;
};

using WorldStep = std::function<void(TestWorld&)>;

// Runs a world whose sound goes to the wave writer, lets `setup` place and play
// sounds, mixes for about `seconds` of real time (calling `midway` halfway),
// closes the device (which completes the file) and measures the recording.
Mix Record(const WorldStep& setup, const WorldStep& midway = nullptr, double seconds = 0.4) {
  // The previous recording removed the directory, so it has to exist again before the writer opens
  // its file.
  std::filesystem::create_directories(MixDir());
  std::string path = MixDir() + "/mix.wav";
  RegisterAudioTypes();
  {
    // The block around the world matters: leaving it shuts the audio down, and before that the
    // file is not complete.
    TestWorld world;
    InstallAudio(world.engine(), AudioOutputOptions{AudioOutput::WaveFile, path});
    EXPECT_EQ(AudioSystem::Current()->outputDescription(), "OpenAL Soft, wave file " + path);
    setup(world);
    int frames = static_cast<int>(seconds * 60);
    StepRealtime(world, frames / 2);
    if (midway) midway(world);
    // Taking the difference keeps the extra frame of an odd count. By default 24 frames split into
    // 12 and 12, so about 0.2 s follow `midway` and the 100 ms tail lies wholly after it.
    StepRealtime(world, frames - frames / 2);
  }
  WavData wav;
  std::string error;
  Mix mix;
  bool read = ReadWavFile(path, wav, error);
  // Cleans up before the result is looked at, so the early return leaves no files behind either.
  std::filesystem::remove_all(MixDir());
  EXPECT_TRUE(read) << error;
  if (!read) return mix;
  EXPECT_EQ(wav.channels, 2);
  // Samples are interleaved, two to a frame.
  size_t frames = wav.samples.size() / 2;
  mix.seconds = static_cast<double>(frames) / wav.frequency;
  // At 44100 Hz the tail is 4410 frames, or 8820 samples. The min keeps the unsigned subtraction
  // from wrapping when the recording is shorter than that.
  size_t tailStart = wav.samples.size() - std::min(wav.samples.size(), static_cast<size_t>(wav.frequency / 10) * 2);
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    // Widened to int first, as the magnitude of -32768 does not fit into 16 bits.
    int v = std::abs(static_cast<int>(wav.samples[i]));
    mix.peak = std::max(mix.peak, v);
    if (i >= tailStart) mix.tailPeak = std::max(mix.tailPeak, v);
  }
  size_t window = static_cast<size_t>(wav.frequency / 20);
  // Windows overlap by half, so a short sound split by one window's edge lies more fully in the
  // next. A recording shorter than one window leaves both levels at 0.
  for (size_t start = 0; start + window <= frames; start += window / 2) {
    double sum[2] = {0, 0};
    for (size_t f = start; f < start + window; ++f)
      for (int c = 0; c < 2; ++c) {
        double v = wav.samples[f * 2 + c] / 32768.0;
        sum[c] += v * v;
      }
    double l = std::sqrt(sum[0] / window), r = std::sqrt(sum[1] / window);
    if (l + r > mix.left + mix.right) {
      mix.left = l;
      mix.right = r;
    }
  }
  return mix;
}

// Returns the source set up but not started, so callers can still change it before Play. The loop
// outlasts the recording, and the distance test counts on the minimum distance of 2.
SoundSource* LoopedTone(Vector3 position = {}, float spatialBlend = 0) {
  SoundSource* src = MakeSource(MakeTone("tone", 0.5f, 440, 0.5f));
  src->loop = true;
  src->spatialBlend = spatialBlend;
  src->minDistance = 2;
  src->transform()->SetPosition(position);
  return src;
}

TEST(RecordedMix, APlayingClipIsHeardAndSilenceIsSilent) {
  struct Case {
    const char* what;
    WorldStep setup;
    bool audible;
  };
  // In the one-shot case the caller's shared_ptr to the clip is gone once the statement ends, and
  // the sound must be heard all the same.
  const Case cases[] = {
      {"a clip playing", [](TestWorld&) { LoopedTone()->Play(); }, true},
      {"a one-shot", [](TestWorld&) { MakeSource(nullptr)->PlayOneShot(MakeTone("shot", 0.2f).get()); }, true},
      {"master volume 0", [](TestWorld&) { SoundMixer::SetVolume(0); LoopedTone()->Play(); }, false},
      {"a muted source", [](TestWorld&) { SoundSource* s = LoopedTone(); s->mute = true; s->Play(); }, false},
      {"nothing played", [](TestWorld&) { LoopedTone(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mix mix = Record(c.setup);
    EXPECT_GT(mix.seconds, 0.1);  // the writer really ran
    if (c.audible) {
      EXPECT_GT(mix.left, 0.05);
      EXPECT_GT(mix.right, 0.05);
    } else {
      // 2 out of 32768 still passes as silence, which leaves room for rounding or dither in the
      // mix.
      EXPECT_LE(mix.peak, 2) << "loudest 50 ms: " << mix.left << " / " << mix.right;
    }
  }
}

TEST(RecordedMix, StoppingOrTurningTheMasterVolumeDownSilencesWhatPlays) {
  struct Case {
    const char* what;
    WorldStep midway;
  };
  // Each case must be heard before it falls silent, so a volume of 0 or a pause set through
  // SoundMixer must not carry over into the next world. The source is looked up by type, which
  // works because each world holds just one.
  const Case cases[] = {
      {"master volume 0", [](TestWorld&) { SoundMixer::SetVolume(0); }},
      {"stopped", [](TestWorld&) { FindObjectOfType<SoundSource>()->Stop(); }},
      {"master pause", [](TestWorld&) { SoundMixer::SetPaused(true); }},
      {"muted", [](TestWorld&) { FindObjectOfType<SoundSource>()->mute = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mix mix = Record([](TestWorld&) { LoopedTone()->Play(); }, c.midway);
    EXPECT_GT(mix.left, 0.05);  // heard first
    EXPECT_LE(mix.tailPeak, 2);  // then silent
  }
}

TEST(RecordedMix, PlacedSoundsComeFromTheirSideOfTheListener) {
  struct Case {
    const char* what;
    Vector3 source;
    float listenerYaw;  // degrees; 0 faces +z
    int louder;         // -1 left, +1 right, 0 even
  };
  // At yaw 0 the listener faces +z and has +x on its right; a half turn swaps the sides. A yaw of
  // 90 turns forward to +x and right to -z, so the source at (0, 0, -5) is louder on the right.
  const Case cases[] = {
      {"to the right", {5, 0, 0}, 0, +1},
      {"to the left", {-5, 0, 0}, 0, -1},
      {"to the right, listener turned round", {5, 0, 0}, 180, -1},
      {"behind a listener facing +x", {0, 0, -5}, 90, +1},
      {"straight ahead", {0, 0, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mix mix = Record([&](TestWorld&) {
      SceneObject* ears = SceneObject::Create("Camera");
      ears->AddComponent<SoundListener>();
      ears->transform()->SetEulerAngles({0, c.listenerYaw, 0});
      LoopedTone(c.source, 1)->Play();
    });
    // The ratio of two near-silent levels would mean nothing, so the test stops here.
    ASSERT_GT(mix.left + mix.right, 0.02);
    // The lower bound avoids a division by zero when the left side is silent.
    double ratio = mix.right / std::max(mix.left, 1e-9);
    if (c.louder > 0) {
      EXPECT_GT(ratio, 1.5) << mix.left << " / " << mix.right;
    } else if (c.louder < 0) {
      EXPECT_LT(ratio, 1 / 1.5) << mix.left << " / " << mix.right;
    } else {
      EXPECT_NEAR(ratio, 1.0, 0.1) << mix.left << " / " << mix.right;
    }
  }
}

TEST(RecordedMix, PlacedSoundsFadeWithDistancePastTheMinimumUpToTheMaximum) {
  // Makes a full recording per call and adds both sides. The positions used all have x = 0,
  // straight ahead, so distance changes the sum and direction does not.
  auto loudness = [](Vector3 at, float maxDistance, float blend = 1) {
    Mix mix = Record([&](TestWorld&) {
      SoundSource* s = LoopedTone(at, blend);
      s->maxDistance = maxDistance;
      s->Play();
    });
    return mix.left + mix.right;
  };
  double atMin = loudness({0, 0, 2}, 500);
  double inside = loudness({0, 0, 1}, 500);
  double far = loudness({0, 0, 16}, 500);
  // With the maximum at 16, the level stays at 2 / 16 = 0.125, the same as `far`; a distance of 64
  // would otherwise give 2 / 64, about 0.03.
  double pastMax = loudness({0, 0, 64}, 16);
  double plain = loudness({0, 0, 16}, 500, 0);  // not placed: no fading
  EXPECT_NEAR(inside / atMin, 1.0, 0.1);        // full volume up to the minimum distance
  EXPECT_NEAR(far / atMin, 2.0 / 16.0, 0.04);   // then minimum / distance
  EXPECT_NEAR(pastMax / far, 1.0, 0.15);        // and no further past the maximum
  EXPECT_NEAR(plain / atMin, 1.0, 0.15);
}

}  // namespace
}  // namespace wv::test
