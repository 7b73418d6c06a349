// Skid-mark strips: the cost of a frame's new sections and the strip mesh's
// rebuild while sixteen cars slide on all four wheels (64 sections a physics
// step), with the ring full, for the default ring (1024) and the arena's
// (8192 sections, the oldest 1024 fading).
//   build/bench/skidmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "effects/EffectsModule.h"
#include "effects/SAICSkidmarks.h"
#include "render/Mesh.h"
#include "render/Renderer.h"

namespace {

using namespace wv;

constexpr int kWheels = 64;  // sixteen cars

struct Marks {
  std::unique_ptr<Engine> engine;
  SAICSkidmarks* marks = nullptr;
  int last[kWheels];
  int step = 0;

  Marks(int ring, int fade) {
    Debug::SetEcho(false);
    EngineOptions eo;
    eo.contentDir = std::string(WV_SOURCE_DIR) + "/content";
    engine = std::make_unique<Engine>(eo);
    static bool registered = false;
    if (!registered) {
      RegisterRenderTypes();
      RegisterEffectsTypes();
      registered = true;
    }
    InstallRenderer(*engine, RenderOptions{});
    std::string scene = R"({"objects": [{"name": "Skidmarks", "components": [{"$type": "MeshHolder"},
        {"$type": "MeshRenderer", "material": "builtin/skidmark"}, {"$type": "SAICSkidmarks", "maxMarks": )" +
                        std::to_string(ring) + R"(, "fadeMarks": )" + std::to_string(fade) + "}]}]}";
    std::string err;
    if (!engine->LoadSceneFromJson(scene, "Bench", &err)) return;
    marks = SceneObject::Find("Skidmarks")->GetComponent<SAICSkidmarks>();
    for (int& l : last) l = -1;
    for (int i = 0; i < ring / kWheels + 2; ++i) Step();  // the ring full and overwriting
    marks->RebuildMesh();
  }
  // One physics step: each wheel adds a section 0.4 m further along its arc;
  // every 40 steps a wheel's strip ends and a new one starts.
  void Step() {
    ++step;
    for (int w = 0; w < kWheels; ++w) {
      float a = step * 0.02f + w, r = 8.0f + w;
      Vector3 p(std::cos(a) * r, 0, std::sin(a) * r);
      if ((step + w) % 40 == 0) last[w] = -1;
      last[w] = marks->AddSkidMark(p, Vector3(0, 1, 0), 0.6f, last[w]);
    }
  }
};

void BM_SkidmarkFrame(benchmark::State& state) {
  Marks m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!m.marks) {
    state.SkipWithError("the skid-mark scene did not load");
    return;
  }
  for (auto _ : state) {
    m.Step();
    m.marks->RebuildMesh();
  }
  state.counters["quads"] = static_cast<double>(m.marks->mesh()->triangles.size() / 6);
}
BENCHMARK(BM_SkidmarkFrame)->Args({1024, 0})->Args({8192, 1024})->Unit(benchmark::kMicrosecond);

void BM_SkidmarkRebuildOnly(benchmark::State& state) {
  Marks m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!m.marks) {
    state.SkipWithError("the skid-mark scene did not load");
    return;
  }
  for (auto _ : state) m.marks->RebuildMesh();
}
BENCHMARK(BM_SkidmarkRebuildOnly)->Args({1024, 0})->Args({8192, 1024})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
