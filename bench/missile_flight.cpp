// One missile in the arena "WhirlPoolDerby" (free driving, no enemies): the
// flight step with a target (turn and move), the flight step without one
// (move, then the sweep ahead for a car across the whole arena), and a launch
// from the player car's muzzle with the missile's return to the pool.
// "allocs" is heap allocations per step or per launch.
//   build/bench/missile_flight --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "combat/Homing.h"
#include "combat/MissileShoot.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "profile/MConstants.h"
#include "profile/ObjectPool.h"
#include "render/Renderer.h"

// Heap allocations are counted (wv_bench_allocs).
using wv::bench::g_allocs;

namespace {

using namespace wv;

struct Arena {
  std::unique_ptr<Engine> engine;
  bool ok = false;

  Arena() {
    engine = bench::MakeEngine(true);
    bench::InstallArenaServices(*engine, false);
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    std::string err;
    if (!engine->LoadSceneNow("WhirlPoolDerby", &err)) {
      std::fprintf(stderr, "missile_flight: %s\n", err.c_str());
      return;
    }
    engine->RunFrames(10, 1.0 / 60.0);
    ok = MissileShoot::instance && ObjectPool::instance;
  }
};

Arena& TheArena() {
  static Arena arena;
  return arena;
}

// A missile 12 m above the bowl's floor heading across it; with a target, one far ahead.
void BM_MissileFlightStep(benchmark::State& state) {
  Arena& arena = TheArena();
  if (!arena.ok) {
    state.SkipWithError("no arena");
    return;
  }
  SceneObject* missile = MissileShoot::instance->Fire();
  auto* homing = missile ? missile->GetComponent<Homing>() : nullptr;
  if (!homing) {
    state.SkipWithError("no missile");
    return;
  }
  homing->SetEnabled(false);  // stepped here, not by the engine
  homing->isTrackingEnabled = true;
  SceneObject* far = SceneObject::Create("Far");
  far->transform()->SetPosition(Vector3(0, 12, 5000));
  const bool withTarget = state.range(0) == 0;
  const Vector3 start(0, 12, -60);
  long allocs = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    if (steps % 60 == 0) missile->transform()->SetPositionAndRotation(start, Quaternion::identity());
    if (withTarget) homing->target = far;
    long before = g_allocs;
    homing->Fly(1.0f / 60.0f);
    allocs += g_allocs - before;
    ++steps;
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.SetLabel(withTarget ? "homing" : "no target: sweeping");
}
BENCHMARK(BM_MissileFlightStep)->Arg(0)->Arg(1);

// Fire from the car's muzzle, then the missile back into the pool.
void BM_MissileLaunch(benchmark::State& state) {
  Arena& arena = TheArena();
  if (!arena.ok) {
    state.SkipWithError("no arena");
    return;
  }
  long allocs = 0;
  int64_t launches = 0;
  for (auto _ : state) {
    long before = g_allocs;
    SceneObject* missile = MissileShoot::instance->Fire();
    ObjectPool::instance->PoolObject(missile);
    allocs += g_allocs - before;
    ++launches;
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(launches);
  state.counters["idle"] = ObjectPool::instance->IdleCount("Missile");
}
BENCHMARK(BM_MissileLaunch);

}  // namespace

BENCHMARK_MAIN();
