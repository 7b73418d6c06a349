// The arena "WhirlPoolDerby" with 20 cars driven by the autopilot (the player's car and
// 19 more spread along the autopilot's route, all five car types), as the game runs it:
// physics, the cars' controllers, navigation, audio, UI and the renderer.
//   build/bench/vehicle_arena --benchmark_filter=Headless
//       the null renderer; "realtime_x" is game seconds per second of wall-clock time
//       (target at least 20)
//   XVFB_SCREEN=1280x720x24 scripts/with-xvfb build/bench/vehicle_arena --benchmark_filter=Window
//       a real 1280x720 window (Xvfb, Mesa's software renderer) at quality levels 0, 2
//       and 5; "fps" is frames per second (target 60)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "arena/ReadyToGO.h"
#include "bench/support/BenchWorld.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "profile/MConstants.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/WaypointRoute.h"

namespace {

using namespace wv;

constexpr int kCars = 20;
constexpr double kFrame = 1.0 / 60.0;

struct Arena {
  std::unique_ptr<Engine> engine;
  std::vector<Autopilot*> pilots;
  bool ok = false;

  explicit Arena(bool window) {
    engine = bench::MakeEngine(!window);
    if (!bench::InstallArenaServices(*engine, window)) return;
    pilots.push_back(InstallAutopilot(*engine));
    // Free driving: the arena without a level's enemy cars.
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    std::string err;
    if (!engine->LoadSceneNow("WhirlPoolDerby", &err)) {
      std::fprintf(stderr, "vehicle_arena: %s\n", err.c_str());
      return;
    }
    engine->RunFrames(1, kFrame);  // the car spawner spawns the player's car
    if (auto* ready = FindObjectOfType<ReadyToGO>()) ready->StartGame();  // past the start screen
    auto* route = SceneObject::Find("AutopilotRoute")->GetComponent<WaypointRoute>();
    for (int i = 1; i < kCars; ++i) {
      int at = i * route->count() / kCars;
      Vector3 from = route->point(at), to = route->point(at + 1);
      Vector3 ahead = to - from;
      ahead.y = 0;
      CarController* car = VehicleRegistry::Spawn("PlayerCar" + std::to_string(1 + i % 5), from + Vector3{0, 1.2f, 0},
                                                  Quaternion::LookRotation(ahead.normalized()), false, true, true);
      if (!car) return;
      auto* pilot = car->gameObject()->AddComponent<Autopilot>();
      pilot->car = car;
      pilot->startWaypoint = (at + 1) % route->count();
      pilots.push_back(pilot);
    }
    for (Autopilot* p : pilots) p->reportInterval = 0;
    engine->RunFrames(180, kFrame);  // 3 s: everyone is under way
    ok = true;
  }
};

void Report(benchmark::State& state, const Arena& arena, double wall, int64_t frames) {
  float air = 0;
  int out = 0, passed = 0;
  for (Autopilot* p : arena.pilots) {
    air += p->airborneTime;
    out += p->outOfBounds;
    passed += p->waypointsPassed;
  }
  state.counters["cars"] = static_cast<double>(arena.pilots.size());
  state.counters["waypoints_passed"] = passed;
  state.counters["airborne_s"] = air;
  state.counters["out_of_bounds"] = out;
  state.counters["frame_ms"] = wall / static_cast<double>(frames) * 1000;
}

void BM_Arena_Headless(benchmark::State& state) {
  Arena arena(false);
  if (!arena.ok) {
    state.SkipWithError("the arena did not load");
    return;
  }
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    arena.engine->Frame(kFrame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++frames;
  }
  Report(state, arena, wall, frames);
  state.counters["realtime_x"] = frames * kFrame / wall;
}
BENCHMARK(BM_Arena_Headless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_Arena_Window(benchmark::State& state) {
  Arena arena(true);
  if (!arena.ok) {
    state.SkipWithError("no window or no arena (run under scripts/with-xvfb)");
    return;
  }
  GraphicsQuality::SetQualityLevel(static_cast<int>(state.range(0)));
  arena.engine->RunFrames(10, kFrame);  // uploads at this quality
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    arena.engine->Frame(kFrame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++frames;
  }
  Report(state, arena, wall, frames);
  state.counters["fps"] = frames / wall;
  state.counters["meshes"] = Renderer::Get()->stats().meshesDrawn;
  state.counters["particles"] = Renderer::Get()->stats().particlesDrawn;
}
BENCHMARK(BM_Arena_Window)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
