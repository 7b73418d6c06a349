// The arena's weather (the "Weather" object of "WhirlPoolDerby": the rain
// emitter over the camera, or the clear day's dust) in a plain scene of
// ground, sun and a camera circling at driving height: whole engine frames
// with no weather (0), a clear day (1) and rain (2); the difference to 0 is
// the weather's cost. Headless (null renderer) and in a real 1280x720 window
// at quality 2:
//   build/bench/weather --benchmark_filter=Headless
//   XVFB_SCREEN=1280x720x24 scripts/with-xvfb build/bench/weather --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/BenchWorld.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/Value.h"
#include "effects/WeatherEffcetManager.h"
#include "input/Input.h"
#include "physics/PhysicsService.h"
#include "render/GraphicsQuality.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "ui/Ui.h"

namespace {

using namespace wv;

constexpr double kFrame = 1.0 / 60.0;

// The arena's own weather entry, read from its scene file.
bool ArenaWeather(const std::string& content, Value& out) {
  std::string text, err;
  if (!ReadTextFile(content + "/scenes/WhirlPoolDerby.json", text, &err)) return false;
  auto parsed = ParseJson(text);
  if (!parsed.ok) return false;
  const Value* objects = parsed.value.find("objects");
  if (!objects || !objects->isArray()) return false;
  for (const Value& o : objects->asArray())
    if (o.getString("name") == "Weather") {
      out = o;
      return true;
    }
  return false;
}

struct WeatherScene {
  std::unique_ptr<Engine> engine;
  bool ok = false;
  float angle = 0;

  WeatherScene(bool window, int weather) {
    engine = bench::MakeEngine(!window);
    InstallInput(*engine);
    InstallPhysics(*engine);
    RenderOptions ro;
    ro.headless = !window;
    ro.vsync = false;
    InstallRenderer(*engine, ro);
    InstallUi(*engine);
    if (window && (!Renderer::Get() || Renderer::Get()->headless())) return;
    Value weatherEntry;
    if (!ArenaWeather(std::string(WV_SOURCE_DIR) + "/content", weatherEntry)) return;
    auto scene = ParseJson(R"({"settings": {"ambientLight": "#7d8896",
        "sky": {"top": "#3a6cb4", "horizon": "#c3d7ea", "bottom": "#5d6a62"}}, "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, 0], "components": [{"$type": "Camera",
        "farPlane": 900}]},
      {"name": "Sun", "rotation": [48, -35, 0], "components": [{"$type": "Light", "intensity": 1.05}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
        {"$type": "MeshRenderer"}], "scale": [600, 1, 600]}]})");
    if (!scene.ok) return;
    if (weather > 0) scene.value["objects"].push_back(weatherEntry);
    std::string err;
    if (!engine->LoadSceneFromValue(scene.value, "Weather", &err)) {
      std::fprintf(stderr, "weather: %s\n", err.c_str());
      return;
    }
    if (auto* w = FindObjectOfType<WeatherEffcetManager>()) {
      engine->RunFrames(1, kFrame);  // Start draws a day; the case sets its own
      w->ApplyWeather(weather == 2 ? 19 : 0);
    }
    for (int i = 0; i < 120; ++i) Frame();  // the rain reaches its steady count
    ok = true;
  }
  // The camera circles the middle at 20 m/s, turning as a car would.
  void Frame() {
    angle += static_cast<float>(kFrame) * 0.5f;
    Transform* cam = SceneObject::Find("Main Camera")->transform();
    cam->SetPositionAndRotation(Vector3(std::sin(angle) * 40, 3, std::cos(angle) * 40),
                                Quaternion::Euler(8, angle * 57.29578f + 90, 0));
    engine->Frame(kFrame);
  }
};

void Run(benchmark::State& state, bool window) {
  int weather = static_cast<int>(state.range(0));
  if (window) GraphicsQuality::SetQualityLevel(2);
  WeatherScene scene(window, weather);
  if (!scene.ok) {
    state.SkipWithError(window ? "no window (run under scripts/with-xvfb)" : "the weather scene did not load");
    return;
  }
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    scene.Frame();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++frames;
  }
  state.counters["frame_ms"] = wall / static_cast<double>(frames) * 1000;
  state.counters["particles"] = ParticleSystem::totalParticles();
  if (window) state.counters["fps"] = frames / wall;
}

void BM_Weather_Headless(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_Weather_Headless)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

void BM_Weather_Window(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Weather_Window)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
