#pragma once
// Helpers shared by the audio tests: clips made in code, sources on fresh
// objects, and frames stepped in real time (OpenAL mixes on its own clock).
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "support/TestWorld.h"

namespace wv::test {

// A mono sine tone.
inline std::shared_ptr<AudioClip> MakeTone(const std::string& name, float seconds, float hz = 440,
                                           float amplitude = 0.5f, int frequency = 22050) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * static_cast<float>(frequency)));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(amplitude * 32767.0f *
                                      std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / frequency));
  return AudioClip::Create(name, 1, frequency, std::move(samples));
}

inline SoundSource* MakeSource(const std::shared_ptr<AudioClip>& clip, const std::string& name = "Speaker") {
  SceneObject* obj = SceneObject::Create(name);
  auto* source = obj->AddComponent<SoundSource>();
  source->SetClip(clip);
  return source;
}

// Frames of 1/60 s that also take 1/60 s of wall-clock time.
inline void StepRealtime(TestWorld& world, int frames) {
  for (int i = 0; i < frames; ++i) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
}

// Steps real-time frames until `done` holds or `seconds` have passed; true if it held.
inline bool StepUntil(TestWorld& world, const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    StepRealtime(world, 1);
  }
  return done();
}

}  // namespace wv::test
