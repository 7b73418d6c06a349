// The menu scene "UIScene" (about 900 objects: nine panels, eighteen dialogs,
// the garage stage and its five cars) on the null renderer: entering it
// (as returning from a level does, with the profile store already there), a
// steady frame of the main panel and of the garage with its car turning, and
// the first opening of the name dialog (250 countries with their flags).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "adsdk/AdSdk.h"
#include "audio/AudioModule.h"
#include "core/Application.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "input/Input.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuModule.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileModule.h"
#include "profile/RosterTypes.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "ui/Ui.h"

using namespace wv;

namespace {

std::unique_ptr<Engine> MenuEngine() {
  Debug::SetEcho(false);
  std::string data = std::filesystem::temp_directory_path() / "wreckvale-bench-menu";
  std::filesystem::remove_all(data);
  Application::SetPersistentDataPath(data);
  Settings::Set("ads.network.fill", Value("never"));  // no advert takes the screen over
  Settings::Set("ads.video.fill", Value("never"));
  EngineOptions o;
  o.contentDir = std::string(WV_SOURCE_DIR) + "/content";
  auto engine = std::make_unique<Engine>(o);
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterProfileTypes();
  RegisterRosterTypes();
  RegisterSharedUtilityTypes();
  RegisterAnalyticsTypes();
  RegisterAdSdkTypes();
  RegisterAdsTypes();
  RegisterMenuTypes();
  RegisterNetlayerTypes();
  RegisterNetMatchTypes();
  InstallInput(*engine);
  InstallRenderer(*engine, RenderOptions{});
  InstallUi(*engine);
  InstallAdSdk(*engine);
  InstallNetlayer(*engine);
  engine->LoadSceneNow("UIScene");
  engine->RunFrames(2);
  PlayerDataController::Instance->playerData.playerName = "Bench";  // no name prompt
  return engine;
}

void BM_EnterMenuScene(benchmark::State& state) {
  auto engine = MenuEngine();
  for (auto _ : state) {
    engine->LoadSceneNow("UIScene");
    engine->Frame(1.0 / 60);
  }
  state.counters["objects"] = static_cast<double>(engine->objectCount());
}
BENCHMARK(BM_EnterMenuScene)->Unit(benchmark::kMillisecond);

// arg 0: the main panel; 1: the garage with a car on the turntable.
void BM_MenuFrame(benchmark::State& state) {
  auto engine = MenuEngine();
  engine->LoadSceneNow("UIScene");
  if (state.range(0) == 1) MainMenuManager::Instance->showMenu(MenuNames::VEHICLE_MENU);
  engine->RunFrames(120);
  for (auto _ : state) engine->Frame(1.0 / 60);
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// arg 0: the flag pictures were decoded before; 1: they are decoded now (the first opening of a run).
void BM_FirstNameDialog(benchmark::State& state) {
  auto engine = MenuEngine();
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 1) Assets::ClearCache();
    engine->LoadSceneNow("UIScene");  // a fresh dialog fills its lists again
    engine->Frame(1.0 / 60);
    state.ResumeTiming();
    MainMenuManager::Instance->showNameMenu();
  }
}
BENCHMARK(BM_FirstNameDialog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
