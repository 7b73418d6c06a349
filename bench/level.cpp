// The hardest level as the game plays it: level 16 of "WhirlPoolDerby" with
// all its enemy cars on the field at once (its eight live cars and its eight
// reserves, each with navigation, obstacle rays and recovery) hunting the
// player's car, which the autopilot drives at them; the level session, the
// HUD with its minimap, audio and the renderer run as in the game. The cars
// are kept whole (a wrecked car stops working) so the load stays the same.
// Missiles fly all the time: the player's car launches a homing missile every
// 30 frames and an armed enemy car a turret missile every 45 (on top of what
// the autopilot fires), with their trails, flames, smoke and explosions;
// "missiles" is the average number in flight.
//   taskset -c 3 build/bench/level --benchmark_filter=Headless
//       the null renderer; "realtime_x" is game seconds per second of wall-clock time
//       on one core (target at least 50)
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'
//       build/bench/level --benchmark_filter=Fixed   (one command line)
//       the same frames, a fixed 600 of them, for instruction counts; the label is the
//       scene's state hash afterwards, which a change that keeps the behaviour keeps
//   XVFB_SCREEN=1280x720x24 scripts/with-xvfb build/bench/level --benchmark_filter=Window
//       a real 1280x720 window (Xvfb, Mesa's software renderer) at quality 2 (then 0
//       and 5), a wreck effect (flames and flying debris) set off every second; "fps"
//       (target 60 at quality 2), "meshes" and "particles" drawn in the last frame
//   WV_BENCH_CONTENT=DIR  runs it on another content folder (before/after comparisons)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "arena/HudMenuManager.h"
#include "arena/LevelAutopilot.h"
#include "arena/LevelsManager.h"
#include "arena/ReadyToGO.h"
#include "arena/SAICSmartAICar.h"
#include "bench/support/BenchWorld.h"
#include "combat/AIMissileShooter.h"
#include "combat/MissileExploder.h"
#include "combat/MissileShoot.h"
#include "combat/ExplosionController.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/StateHash.h"
#include "core/Template.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "vehicle/Autopilot.h"
#include "effects/WeatherEffcetManager.h"

namespace {

using namespace wv;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLevel = 16;

struct Level {
  std::unique_ptr<Engine> engine;
  bool ok = false;

  explicit Level(bool window) {
    engine = bench::MakeEngine(!window);
    if (!bench::InstallArenaServices(*engine, window)) return;
    Autopilot* driver = InstallAutopilot(*engine);
    driver->reportInterval = 0;
    driver->out = nullptr;
    auto* player = SceneObject::Create("LevelAutopilot")->AddComponent<LevelAutopilot>();
    player->out = nullptr;
    player->maxLevelSeconds = 1e9f;
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = kLevel;
    std::string err;
    if (!engine->LoadSceneNow("WhirlPoolDerby", &err)) {
      std::fprintf(stderr, "level: %s\n", err.c_str());
      return;
    }
    engine->RunFrames(90, kFrame);  // the autopilot taps START
    // A rainy day, the dearer weather; skid marks come with every car.
    if (auto* weather = FindObjectOfType<WeatherEffcetManager>()) weather->ApplyWeather(19);
    if (!MConstants::isTimeStart) return;
    // Every reserve car enters at once, at the level's spawn points.
    LevelsManager* levels = LevelsManager::instance;
    bench::SendInReserves(*levels, levels->SpwanPoints, 1, 1);
    engine->RunFrames(180, kFrame);  // 3 s: everyone is under way
    ok = cars() >= 16;
  }

  // Keeps every car whole and the player's car running, so the field stays full.
  void KeepAlive() {
    for (SAICSmartAICar* car : FindObjectsOfType<SAICSmartAICar>()) car->HP = 1e9f;
    if (HudMenuManager* hud = HudMenuManager::instance) {
      hud->currentHealth = 1e9f;
      hud->MissileCount = 99;
    }
  }
  // Launches this frame's missiles, as the fire button and a turret would.
  void Launch(int64_t frame) {
    if (frame % 30 == 0)
      if (MissileShoot* launcher = MissileShoot::instance) launcher->Fire();
    if (frame % 45 == 0) {
      std::vector<AIMissileShooter*> turrets = FindObjectsOfType<AIMissileShooter>();
      if (!turrets.empty()) turrets[static_cast<size_t>(frame / 45) % turrets.size()]->Fire();
    }
  }
  static int InFlight() { return static_cast<int>(FindObjectsOfType<MissileExploder>().size()); }
  int cars() const { return static_cast<int>(FindObjectsOfType<SAICSmartAICar>().size()); }
};

void BM_Level_Headless(benchmark::State& state) {
  Level level(false);
  if (!level.ok) {
    state.SkipWithError("level 16 did not start with all its enemy cars");
    return;
  }
  double wall = 0;
  int64_t frames = 0, inFlight = 0;
  for (auto _ : state) {
    if (frames % 60 == 0) level.KeepAlive();
    inFlight += Level::InFlight();
    auto began = std::chrono::steady_clock::now();
    level.Launch(frames);
    level.engine->Frame(kFrame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++frames;
  }
  state.counters["ai_cars"] = level.cars();
  state.counters["missiles"] = static_cast<double>(inFlight) / static_cast<double>(frames);
  state.counters["frame_ms"] = wall / static_cast<double>(frames) * 1000;
  state.counters["realtime_x"] = frames * kFrame / wall;
}
BENCHMARK(BM_Level_Headless)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);

// One frame of the fixed run, on its own so that callgrind can count it alone.
[[gnu::noinline]] void MeasuredFrame(Level& level, int64_t frame) {
  if (frame % 60 == 0) level.KeepAlive();
  level.Launch(frame);
  level.engine->Frame(kFrame);
}

// A fixed number of the same frames, for instruction counts under callgrind and for
// checking that the scene ends in the same state (the label) after a change.
void BM_Level_Fixed(benchmark::State& state) {
  Level level(false);
  if (!level.ok) {
    state.SkipWithError("level 16 did not start with all its enemy cars");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) MeasuredFrame(level, frames++);
  char hash[32];
  std::snprintf(hash, sizeof hash, "state %016llx",
                static_cast<unsigned long long>(StateHash(*level.engine)));
  state.SetLabel(hash);
}
BENCHMARK(BM_Level_Fixed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

void BM_Level_Window(benchmark::State& state) {
  Level level(true);
  if (!level.ok) {
    state.SkipWithError("no window or no level (run under scripts/with-xvfb)");
    return;
  }
  GraphicsQuality::SetQualityLevel(static_cast<int>(state.range(0)));
  level.engine->RunFrames(10, kFrame);  // uploads at this quality
  std::string err;
  auto wreck = Template::Load("ExplosionController", err);
  std::vector<SAICSmartAICar*> cars = FindObjectsOfType<SAICSmartAICar>();
  double wall = 0;
  int64_t frames = 0, wrecks = 0, inFlight = 0;
  for (auto _ : state) {
    if (frames % 60 == 0) {
      level.KeepAlive();
      // A wreck effect at one of the cars, as a kill sets off.
      if (wreck && !cars.empty()) {
        Transform* at = cars[static_cast<size_t>(wrecks) % cars.size()]->transform();
        if (SceneObject* fx = SceneObject::Instantiate(*wreck, at->position(), at->rotation()))
          if (auto* e = fx->GetComponentInChildren<ExplosionController>(true)) {
            fx->SetActive(true);
            e->ExplodeButNotParent();
            ++wrecks;
          }
      }
    }
    inFlight += Level::InFlight();
    auto began = std::chrono::steady_clock::now();
    level.Launch(frames);
    level.engine->Frame(kFrame);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++frames;
  }
  state.counters["ai_cars"] = level.cars();
  state.counters["missiles"] = static_cast<double>(inFlight) / static_cast<double>(frames);
  state.counters["wrecks"] = static_cast<double>(wrecks);
  state.counters["fps"] = frames / wall;
  state.counters["meshes"] = Renderer::Get()->stats().meshesDrawn;
  state.counters["particles"] = Renderer::Get()->stats().particlesDrawn;
}
BENCHMARK(BM_Level_Window)->Arg(2)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8);

}  // namespace

BENCHMARK_MAIN();
