/*
 * Sets up what a benchmark runs in: MakeEngine comes first, the services are installed on the
 * engine it returns, and SendInReserves works on a level's reserve list afterwards.
 */
#include "bench/support/BenchWorld.h"

#include <cstdlib>

#include "app/wreckvale/Modules.h"
#include "arena/LevelsManager.h"
#include "audio/AudioModule.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "nav/Navigation.h"
#include "physics/PhysicsService.h"
#include "render/Renderer.h"
#include "ui/Ui.h"

namespace wv::bench {

std::unique_ptr<Engine> MakeEngine(bool headless, const std::string& dataDir) {
  Debug::SetEcho(false);
  Application::SetPersistentDataPath(dataDir);
  EngineOptions eo;
  // WV_BENCH_CONTENT: another content folder (say, an older version's) on the same code.
  const char* content = std::getenv("WV_BENCH_CONTENT");
  eo.contentDir = content && *content ? std::string(content) : std::string(WV_SOURCE_DIR) + "/content";
  eo.headless = headless;
  auto engine = std::make_unique<Engine>(eo);
  // The flag lasts as long as the process, so a later benchmark case can build another engine
  // without registering the modules again.
  static bool registered = false;
  if (!registered) {
    app::RegisterModules();
    registered = true;
  }
  return engine;
}

bool InstallArenaServices(Engine& engine, bool window) {
  InstallInput(engine);
  InstallPhysics(engine);
  InstallNavigation(engine);
  RenderOptions ro;
  ro.headless = !window;
  ro.vsync = false;
  InstallRenderer(engine, ro);
  InstallAudio(engine, true);
  InstallUi(engine);
  return !window || (Renderer::Get() && !Renderer::Get()->headless());
}

void SendInReserves(LevelsManager& levels, const std::vector<Ref<Transform>>& points, size_t stride, float lift) {
  size_t k = 0;
  for (auto& reserve : levels.reserveEnemiesList)
    if (SceneObject* car = reserve.get()) {
      // k advances only for reserves that still exist and wraps round `points`, which must not be
      // empty: with 5 points and stride 2 the cars take points 0, 2, 4, 1, 3, then 0 again.
      Transform* at = points[(k++ * stride) % points.size()].get();
      car->transform()->SetPositionAndRotation(at->position() + Vector3(0, lift, 0), at->rotation());
      // Activated only once placed, so the car does not wake at its old position.
      car->SetActive(true);
    }
  levels.reserveEnemiesList.clear();
}

}  // namespace wv::bench
