// What the object pool saves: handing out and taking back a pooled copy
// (template search by name, detach, activate, deactivate, re-parent) next to
// instantiating a copy from its template and destroying it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "profile/ObjectPool.h"
#include "profile/UtilityTypes.h"

using namespace wv;

namespace {

// Eight kinds, as an arena has them; each copy is a small tree of four objects.
const char* kKinds[] = {"Missile", "DummyMissile", "AIMissile", "Explosion",
                        "ExplosionController", "HitEffect", "HealthPack", "MissilePack"};

std::unique_ptr<Engine> MakeWorld() {
  Debug::SetEcho(false);
  RegisterSharedUtilityTypes();
  auto engine = std::make_unique<Engine>(EngineOptions{});
  std::string list;
  for (const char* kind : kKinds) {
    auto root = ParseJson(std::string(R"({"name": ")") + kind +
                          R"(", "children": [{"name": "Body", "children": [{"name": "Flame"}]}, {"name": "Light"}]})")
                    .value;
    Assets::Add<Template>(kind, std::make_shared<Template>(kind, root, std::string(kind) + ".json"));
    list += std::string(list.empty() ? "" : ", ") + "\"" + kind + "\"";
  }
  engine->LoadSceneFromJson(R"({"objects": [{"name": "Arena", "components": [{"$type": "ObjectPool",
      "objectTemplates": [)" + list + R"(], "defaultBufferAmount": 20}]}]})");
  return engine;
}

void BM_PoolGetAndReturn(benchmark::State& state) {
  auto engine = MakeWorld();
  ObjectPool* pool = ObjectPool::instance;
  const std::string kind = "MissilePack";  // the last kind: the longest search
  for (auto _ : state) {
    SceneObject* obj = pool->GetObjectForType(kind, true);
    benchmark::DoNotOptimize(obj);
    pool->PoolObject(obj);
  }
}
BENCHMARK(BM_PoolGetAndReturn);

void BM_InstantiateAndDestroy(benchmark::State& state) {
  auto engine = MakeWorld();
  auto tmpl = Assets::Load<Template>("MissilePack");
  for (auto _ : state) {
    SceneObject* obj = SceneObject::Instantiate(*tmpl);
    benchmark::DoNotOptimize(obj);
    DestroyImmediate(obj);
  }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

BENCHMARK_MAIN();
