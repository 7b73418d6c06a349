// Whole frames in a real window: 200 lit meshes, 500 particles and a canvas of 300 UI
// widgets at 1280x720. Run under a display, e.g.
//   scripts/with-xvfb build/bench/render_frame
// The "fps" counter is frames per second of engine time (update + draw + swap).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "core/Assets.h"
#include "bench/support/RectAt.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/Light.h"
#include "render/MeshHolder.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "ui/Ui.h"

namespace {

using namespace wv;

using bench::RectAt;

// 300 UI widgets, as a busy HUD and menu draw them: 100 buttons with labels
// (200 graphics), 60 panels, 39 rich-text lines and a car icon.
std::string CanvasEntry() {
  std::string kids;
  // The comma goes in before every entry except the first, so the joined list stays valid JSON
  // when it is put between the brackets of the canvas's "children".
  auto add = [&](const std::string& e) { kids += (kids.empty() ? "" : ",") + e; };
  for (int i = 0; i < 100; ++i) {
    // Integer division gives the row and the remainder the column, so the buttons stand in 5
    // columns and 20 rows. The last, i = 99, gets x = 770 and y = 618; at 180 by 28 it ends left
    // of the text lines at 980 and above the panels at 690.
    float x = 10.0f + (i % 5) * 190, y = 10.0f + (i / 5) * 32;
    add(R"({"name": "B)" + std::to_string(i) + R"(", "components": [)" + RectAt(x, y, 180, 28) +
        R"(, {"$type": "Image", "color": "#202840C0"}, {"$type": "Button"}], "children": [
          {"name": "Label", "components": [{"$type": "Text", "text": "LEVEL )" + std::to_string(i + 1) +
        R"(", "fontSize": 14, "alignment": "MiddleCenter"}]}]})");
  }
  // A step of 21 for a width of 20 leaves a gap of one; the last panel starts at 1239 and ends at
  // 1259, still inside the 1280 window.
  for (int i = 0; i < 60; ++i)
    add(R"({"name": "P)" + std::to_string(i) + R"(", "components": [)" + RectAt(i * 21.0f, 690, 20, 20) +
        R"(, {"$type": "Image", "color": "#30303080"}]})");
  for (int i = 0; i < 39; ++i)
    add(R"({"name": "T)" + std::to_string(i) + R"(", "components": [)" + RectAt(980, i * 17.0f, 290, 16) +
        R"(, {"$type": "Text", "text": "<color=#FFD700>Player )" + std::to_string(i) +
        R"(</color> wrecked <color=#FFFFFF>Bot</color>", "fontSize": 12}]})");
  add(R"({"name": "Icon", "components": [)" + RectAt(1000, 680, 64, 32) + R"(, {"$type": "Image", "sprite": "cars/car_1"}]})");
  return R"({"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [)" + kids + "]}";
}

// An engine comes back even on failure, so the caller has to look at ok before drawing. The types
// are registered ahead of the scene load because the scene's JSON names its components by "$type".
std::unique_ptr<Engine> MakeWorld(bool& ok) {
  Debug::SetEcho(false);
  EngineOptions eo;
  eo.contentDir = std::string(WV_SOURCE_DIR) + "/content";
  eo.headless = false;
  auto engine = std::make_unique<Engine>(eo);
  RegisterRenderTypes();
  RegisterUiTypes();
  InstallInput(*engine);
  RenderOptions ro;
  ro.headless = false;
  ro.width = 1280;
  ro.height = 720;
  ro.vsync = false;  // measure drawing, not the display's refresh
  InstallRenderer(*engine, ro);
  InstallUi(*engine);
  // Asking for a window does not prove there is one, so the installed renderer is asked. A later
  // successful scene load leaves a false ok as it is.
  ok = Renderer::Get() && !Renderer::Get()->headless();
  // The text stops after the comma that follows the arena, so the canvas becomes the last element
  // of "objects".
  std::string scene = R"({"settings": {"fog": {"color": [0.7, 0.8, 0.9], "start": 60, "end": 250}}, "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 12, -40], "rotation": [15, 0, 0],
     "components": [{"$type": "Camera", "farPlane": 400}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"$type": "Light"}]},
    {"name": "Arena", "components": [{"$type": "MeshHolder", "mesh": "builtin/bowl"}, {"$type": "MeshRenderer"}]},
  )" + CanvasEntry() + "]}";
  std::string err;
  if (!engine->LoadSceneFromJson(scene, "Bench", &err)) {
    std::fprintf(stderr, "render_frame: %s\n", err.c_str());
    ok = false;
    return engine;
  }
  const char* meshes[] = {"builtin/box", "builtin/sphere", "builtin/cylinder", "builtin/capsule"};
  std::shared_ptr<Material> mats[4];
  // Hues 0, 0.25, 0.5 and 0.75. Mesh and material below are both picked by i % 4, so a shape keeps
  // one colour and all 199 props share these four materials.
  for (int i = 0; i < 4; ++i) {
    mats[i] = std::make_shared<Material>();
    mats[i]->color = Color::HSVToRGB(i / 4.0f, 0.7f, 0.9f);
  }
  // 199 props on a grid in front of the camera (+ the arena = 200 meshes).
  for (int i = 0; i < 199; ++i) {
    SceneObject* o = SceneObject::Create("Prop");
    // Twenty props to a row, x from -28.5 to 28.5 and z from 0 to 36; the tenth row has 19.
    o->transform()->SetPosition({(i % 20 - 9.5f) * 3.0f, 1, (i / 20) * 4.0f});
    o->AddComponent<MeshHolder>()->mesh = AssetRef<Mesh>::Named(meshes[i % 4]);
    o->AddComponent<MeshRenderer>()->materialAsset = AssetRef<Material>("prop", mats[i % 4]);
  }
  // Two smoke columns with 250 particles each, kept alive.
  for (int i = 0; i < 2; ++i) {
    SceneObject* o = SceneObject::Create("Smoke");
    o->transform()->SetPosition({i ? 10.0f : -10.0f, 2, 10});
    o->transform()->SetEulerAngles({-90, 0, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    // With no emission over time and a lifetime far beyond the run, the one Emit below fixes the
    // count at 250 a system, so each timed frame has the same particle load.
    ps->emissionRate = 0;
    ps->lifetime = 1e6f;
    ps->speed = 0.2f;
    ps->size = 1.5f;
    ps->color = Color(0.5f, 0.5f, 0.5f, 0.6f);
    ps->Emit(250);
  }
  return engine;
}

void BM_RenderFrame(benchmark::State& state) {
  bool ok = false;
  auto engine = MakeWorld(ok);
  if (!ok) {
    state.SkipWithError("no window (run under scripts/with-xvfb)");
    return;
  }
  GraphicsQuality::SetQualityLevel(static_cast<int>(state.range(0)));
  // These run after the quality level is set and before timing starts, so the costs of the first
  // frames stay out of the result.
  engine->RunFrames(5);  // uploads
  for (auto _ : state) engine->Frame(1.0 / 60.0);
  // A rate counter is divided by the measured time, which is wall-clock time under UseRealTime:
  // 600 frames in 3 seconds show as 200.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = Renderer::Get()->stats().meshesDrawn;
  state.counters["particles"] = Renderer::Get()->stats().particlesDrawn;
  state.counters["ui_batches"] = Renderer::Get()->stats().overlayCommands;
}
// The arguments are quality levels; level 1 is not measured. Wall-clock time is used because
// waiting in a draw or a swap costs no CPU time yet still lengthens the frame.
BENCHMARK(BM_RenderFrame)->Arg(5)->Arg(4)->Arg(3)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
