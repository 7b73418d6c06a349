// The hardest level of "WhirlPoolDerby" with all sixteen of its enemy cars on
// the field (its eight live cars and its eight reserves sent in at once) and
// the player's car, as the game runs them: navigation on their agents, six
// obstacle rays each per step, recovery, anti-roll, gears, engine, skid and
// crash sounds, wheel smoke, health bars, rams, with the level session
// running. The player's car is driven round the bowl by the autopilot.
// Neither side can be wrecked here, so all seventeen cars stay in play for
// the whole measurement.
//   taskset -c 2 build/bench/ai_cars --benchmark_filter=Headless
//       the null renderer; "realtime_x" is game seconds per second of wall-clock
//       time (target at least 50)
//   XVFB_SCREEN=1280x720x24 scripts/with-xvfb build/bench/ai_cars --benchmark_filter=Window
//       a real 1280x720 window (Xvfb, Mesa's software renderer) at quality 0 and 2
//       with wrecks burning: "fps" (target 60)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "arena/LevelsManager.h"
#include "arena/SAICSmartAICar.h"
#include "bench/support/BenchWorld.h"
#include "combat/ExplosionController.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "vehicle/Autopilot.h"

namespace {

using namespace wv;

constexpr int kEnemies = 16;
constexpr double kFrame = 1.0 / 60.0;

struct Arena {
  std::unique_ptr<Engine> engine;
  std::vector<Ref<SAICSmartAICar>> cars;
  bool ok = false;

  explicit Arena(bool window) {
    engine = bench::MakeEngine(!window);
    if (!bench::InstallArenaServices(*engine, window)) return;
    InstallAutopilot(*engine)->reportInterval = 0;
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = MConstants::MaxLevelNumbers;
    std::string err;
    if (!engine->LoadSceneNow("WhirlPoolDerby", &err)) {
      std::fprintf(stderr, "ai_cars: %s\n", err.c_str());
      return;
    }
    engine->RunFrames(1, kFrame);
    // Past the start screen.
    for (Component* c : FindObjectsOfType<Component>())
      if (c->typeInfo() && c->typeInfo()->name == "ReadyToGO") c->CallMethod("StartGame", {});
    Time::SetTimeScale(1);
    if (HudMenuManager* hud = HudMenuManager::instance) hud->isDamageEnabled = false;
    LevelsManager* levels = LevelsManager::instance;
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level || level->SpwanPoints.empty()) {
      std::fprintf(stderr, "ai_cars: no level %d with spawn points\n", MConstants::CurrentLevelNumber);
      return;
    }
    // The level's own enemy cars, its reserves sent in at once at its spawn points.
    bench::SendInReserves(*levels, level->SpwanPoints, 3, 0.5f);
    for (SAICSmartAICar* car : SAICSmartAICar::All()) {
      if (!car->gameObject()->activeInHierarchy()) continue;
      car->maxHP = 1000000000;
      car->HP = 1e9f;
      cars.emplace_back(car);
    }
    if (static_cast<int>(cars.size()) < kEnemies) {
      std::fprintf(stderr, "ai_cars: level %d has %zu enemy cars, not %d\n", MConstants::CurrentLevelNumber,
                   cars.size(), kEnemies);
      return;
    }
    engine->RunFrames(180, kFrame);  // 3 s: everyone is under way
    ok = true;
  }
};

void Report(benchmark::State& state, const Arena& arena, double wall, int64_t frames) {
  int moving = 0, reversing = 0, waypoints = 0;
  for (auto& r : arena.cars)
    if (SAICSmartAICar* c = r.get()) {
      moving += c->speed > 15;
      reversing += c->reversing;
      waypoints += c->totalWaypointPassed;
    }
  state.counters["enemies"] = static_cast<double>(arena.cars.size());
  state.counters["moving_at_end"] = moving;
  state.counters["reversing_at_end"] = reversing;
  state.counters["waypoints_passed"] = waypoints;
  state.counters["frame_ms"] = wall / static_cast<double>(frames) * 1000;
}

void BM_AICars_Headless(benchmark::State& state) {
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
BENCHMARK(BM_AICars_Headless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10);

void BM_AICars_Window(benchmark::State& state) {
  Arena arena(true);
  if (!arena.ok) {
    state.SkipWithError("no window or no arena (run under scripts/with-xvfb)");
    return;
  }
  GraphicsQuality::SetQualityLevel(static_cast<int>(state.range(0)));
  // Four wrecks burning in view.
  for (size_t i = 0; i < 4 && i < arena.cars.size(); ++i)
    if (SAICSmartAICar* c = arena.cars[i].get()) c->explosionController->Explode();
  arena.engine->RunFrames(10, kFrame);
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
}
BENCHMARK(BM_AICars_Window)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
