// The cost the audio system adds to a frame: N looping, placed sound sources
// that move every frame (cars), synced to the mixer at the frame end.
//   build/bench/audio_frame
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/AudioModule.h"
#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "audio/SoundSource.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace {

std::shared_ptr<wv::AudioClip> Hum() {
  std::vector<int16_t> samples(22050);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
  return wv::AudioClip::Create("hum", 1, 22050, std::move(samples));
}

// state.range(0) sources; state.range(1): 1 = OpenAL Soft (null output), 0 = our null backend.
void BM_FrameWithMovingSources(benchmark::State& state) {
  wv::Debug::SetEcho(false);
  wv::RegisterAudioTypes();
  wv::Engine engine;
  if (state.range(1)) {
    wv::InstallAudio(engine, true);
  } else {
    engine.AddService(std::make_unique<wv::AudioSystem>(std::make_unique<wv::NullAudioBackend>()));
  }
  auto clip = Hum();
  std::vector<wv::Transform*> movers;
  for (int i = 0; i < state.range(0); ++i) {
    wv::SceneObject* car = wv::SceneObject::Create("Car");
    auto* src = car->AddComponent<wv::SoundSource>();
    src->SetClip(clip);
    src->loop = true;
    src->spatialBlend = 1;
    src->minDistance = 5;
    src->Play();
    movers.push_back(car->transform());
  }
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->SetPosition({std::sin(t + i) * 20, 0, std::cos(t + i) * 20});
    engine.Frame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FrameWithMovingSources)
    ->ArgsProduct({{0, 16, 64, 192}, {0, 1}})
    ->ArgNames({"sources", "openal"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
