// The UI's share of a frame: a menu of 300 widgets (buttons with a sprite and
// a label, plain panels, texts, a slider) laid out, hit-tested and drawn
// through the null renderer. Counters: Draw2D calls per frame and heap
// allocations per frame of the steady (nothing changes) path.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/RectAt.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "ui/Text.h"
#include "ui/Ui.h"
#include "ui/UiSystem.h"

// Heap allocations are counted (wv_bench_allocs).
using wv::bench::g_allocs;

using namespace wv;

namespace {

using bench::RectAt;

// 100 buttons (image + label = 200 graphics), 60 panels, 39 texts and a slider's background: 300 graphics.
std::string MenuScene() {
  std::string kids;
  auto add = [&](const std::string& entry) {
    if (!kids.empty()) kids += ",";
    kids += entry;
  };
  for (int i = 0; i < 100; ++i) {
    float x = 20.0f + (i % 5) * 250, y = 20.0f + (i / 5) * 34;
    add(R"({"name": "Button)" + std::to_string(i) + R"(", "components": [)" + RectAt(x, y, 230, 30) +
        R"(, {"$type": "Image", "sprite": "bench/button", "type": "Sliced"}, {"$type": "Button"}], "children": [
          {"name": "Label", "components": [{"$type": "Text", "text": "LEVEL )" + std::to_string(i + 1) +
        R"(", "fontSize": 16, "alignment": "MiddleCenter"}]}]})");
  }
  for (int i = 0; i < 60; ++i)
    add(R"({"name": "Panel)" + std::to_string(i) + R"(", "components": [)" + RectAt(i * 21.0f, 700, 20, 20) +
        R"(, {"$type": "Image", "color": "#30303080"}]})");
  for (int i = 0; i < 39; ++i)
    add(R"({"name": "Info)" + std::to_string(i) + R"(", "components": [)" + RectAt(1000, i * 17.0f, 280, 16) +
        R"(, {"$type": "Text", "text": "<color=#FFD700>Player )" + std::to_string(i) +
        R"(</color> killed <color=#FFFFFF>Bot</color>", "fontSize": 12}]})");
  add(R"({"name": "Slider", "components": [)" + RectAt(20, 650, 400, 20) +
      R"(, {"$type": "Image"}, {"$type": "Slider", "value": 0.5}]})");
  return R"({"objects": [{"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [)" + kids + "]}]}";
}

struct World {
  std::unique_ptr<Engine> engine;
  World() {
    Debug::SetEcho(false);
    EngineOptions o;
    o.loadProject = false;
    engine = std::make_unique<Engine>(o);
    RegisterRenderTypes();
    RegisterUiTypes();
    InstallInput(*engine);
    InstallRenderer(*engine, RenderOptions{});
    InstallUi(*engine);
    auto tex = Texture::Create(32, 32, std::vector<uint8_t>(32 * 32 * 4, 200));
    auto sprite = Sprite::FromTexture("bench/button", tex);
    sprite->border = {8, 8, 8, 8};
    Assets::Add<Sprite>("bench/button", sprite);
    std::string err;
    if (!engine->LoadSceneFromJson(MenuScene(), "Menu", &err)) std::abort();
    engine->RunFrames(3, 1.0 / 60);  // glyphs rasterised, caches warm
  }
};

// A whole engine frame of the menu scene: input, layout for the mouse, drawing.
void BM_UiFrame_300Widgets(benchmark::State& state) {
  World w;
  Input::InjectMouseMove({100, 30});
  w.engine->Frame(1.0 / 60);
  long allocs = 0;
  for (auto _ : state) {
    long before = g_allocs;
    w.engine->Frame(1.0 / 60);
    allocs += g_allocs - before;
  }
  state.counters["draw2d_calls"] = static_cast<double>(Draw2D::commands().size());
  state.counters["graphics"] = UiSystem::Get()->stats().graphics;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrame_300Widgets)->Unit(benchmark::kMicrosecond);

// The UI's drawing alone (layout, text copies, batching into Draw2D).
void BM_UiDraw_300Widgets(benchmark::State& state) {
  World w;
  UiSystem* ui = UiSystem::Get();
  long allocs = 0;
  for (auto _ : state) {
    Draw2D::BeginFrame({1280, 720});
    long before = g_allocs;
    ui->Draw();
    allocs += g_allocs - before;
  }
  state.counters["draw2d_calls"] = ui->stats().drawCalls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiDraw_300Widgets)->Unit(benchmark::kMicrosecond);

// Layout alone (what a frame with pointer input adds before dispatch).
void BM_UiLayout_300Widgets(benchmark::State& state) {
  World w;
  UiSystem* ui = UiSystem::Get();
  for (auto _ : state) ui->Layout();
}
BENCHMARK(BM_UiLayout_300Widgets)->Unit(benchmark::kMicrosecond);

// A HUD text whose number changes every frame: layout and glyph quads rebuilt.
void BM_UiChangingText(benchmark::State& state) {
  World w;
  auto* info = SceneObject::Find("Canvas/Info0")->GetComponent<Text>();
  UiSystem* ui = UiSystem::Get();
  int n = 0;
  for (auto _ : state) {
    info->text = "Score " + std::to_string(n++ % 100000);
    Draw2D::BeginFrame({1280, 720});
    ui->Draw();
  }
}
BENCHMARK(BM_UiChangingText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
