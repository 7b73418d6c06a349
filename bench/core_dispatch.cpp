// Per-frame cost of the engine's dispatch compared with a plain loop of the
// same virtual calls, and the cost of many pending delayed calls and routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/TypeRegistry.h"

using namespace wv;

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
};
std::unique_ptr<PlainBase> MakePlain();

namespace {

class Empty : public Component {
 public:
  void Update() override { benchmark::ClobberMemory(); }
  void FixedUpdate() override { benchmark::ClobberMemory(); }
  void Nothing() {}
  Routine Sleep(float s) { co_await WaitForSeconds{s}; }
  Routine EveryFrame() {
    for (;;) co_await NextFrame{};
  }
};

constexpr int kObjects = 2000, kPerObject = 5;

void RegisterTypes() {
  TypeRegistry::Get().ComponentType<Empty>("Empty").method("Nothing", &Empty::Nothing);
}

// An engine without project content, quiet, with the benchmark's component type.
std::unique_ptr<Engine> MakeEngine() {
  Debug::SetEcho(false);
  EngineOptions o;
  o.loadProject = false;
  auto e = std::make_unique<Engine>(o);
  RegisterTypes();
  return e;
}

std::unique_ptr<Engine> MakeWorld() {
  auto e = MakeEngine();
  for (int i = 0; i < kObjects; ++i) {
    SceneObject* obj = SceneObject::Create("o" + std::to_string(i));
    for (int k = 0; k < kPerObject; ++k) obj->AddComponent<Empty>();
  }
  e->Frame(0.02);  // Start everything
  return e;
}

// One frame of 0.02 s: exactly one physics step, so 10,000 Update and 10,000 FixedUpdate calls.
void BM_EngineFrame_2000x5(benchmark::State& state) {
  auto e = MakeWorld();
  for (auto _ : state) e->Frame(0.02);
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 2);
}
BENCHMARK(BM_EngineFrame_2000x5)->Unit(benchmark::kMicrosecond);

// The same number of virtual calls through a plain vector of objects.
void BM_PlainVirtualLoop_2000x5(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objs;
  // MakePlain is defined in another file, so the compiler cannot see through
  // the calls: the loop makes real virtual calls, as the engine does.
  for (int i = 0; i < kObjects * kPerObject; ++i) objs.push_back(MakePlain());
  for (auto _ : state) {
    for (auto& o : objs) o->FixedUpdate();
    for (auto& o : objs) o->Update();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject * 2);
}
BENCHMARK(BM_PlainVirtualLoop_2000x5)->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
  auto e = MakeEngine();
  for (auto _ : state) e->Frame(0.02);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// 10,000 delayed calls and 10,000 routines waiting far in the future: the
// per-frame cost of having them pending (plus an empty 2000x5 scene's dispatch).
void BM_Pending10kCallsAnd10kRoutines(benchmark::State& state) {
  auto e = MakeWorld();
  std::vector<Empty*> comps = FindObjectsOfType<Empty>();
  for (int i = 0; i < 10000; ++i) {
    comps[i % comps.size()]->Invoke("Nothing", 1e6f + i);
    comps[i % comps.size()]->StartCoroutine(comps[i % comps.size()]->Sleep(1e6f + i));
  }
  for (auto _ : state) e->Frame(0.02);
  state.counters["pending"] = static_cast<double>(e->scheduler().pendingInvokeCount() + e->scheduler().routineCount());
}
BENCHMARK(BM_Pending10kCallsAnd10kRoutines)->Unit(benchmark::kMicrosecond);

// 10,000 routines that each resume every frame.
void BM_10kRoutinesResumingEveryFrame(benchmark::State& state) {
  auto e = MakeEngine();
  SceneObject* obj = SceneObject::Create("host");
  auto* c = obj->AddComponent<Empty>();
  for (int i = 0; i < 10000; ++i) c->StartCoroutine(c->EveryFrame());
  for (auto _ : state) e->Frame(0.001);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_10kRoutinesResumingEveryFrame)->Unit(benchmark::kMicrosecond);

// 10,000 delayed calls that fire every frame (repeating at rate 0).
void BM_10kDelayedCallsFiringEveryFrame(benchmark::State& state) {
  auto e = MakeEngine();
  SceneObject* obj = SceneObject::Create("host");
  auto* c = obj->AddComponent<Empty>();
  for (int i = 0; i < 10000; ++i) c->InvokeRepeating("Nothing", 0, 0.0001f);
  for (auto _ : state) e->Frame(0.001);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_10kDelayedCallsFiringEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
