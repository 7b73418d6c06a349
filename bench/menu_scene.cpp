// The menu scene "UIScene" (about 900 objects: nine panels, eighteen dialogs,
// the garage stage and its five cars) on the null renderer: entering it
// (as returning from a level does, with the profile store already there), a
// steady frame of the main panel and of the garage with its car turning, the
// first opening of the name dialog (250 countries with their flags), and
// starting the menus and opening MORE_GAMES with and without a 50-app
// promotion feed whose pictures are cached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "ads/PromoController.h"
#include "ads/PromoDataController.h"
#include "ads/PromoModule.h"
#include "adsdk/AdSdk.h"
#include "audio/AudioModule.h"
#include "combat/CombatModule.h"
#include "core/Application.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "destructible/Destructible.h"
#include "effects/EffectsModule.h"
#include "input/Input.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuModule.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"
#include "physics/PhysicsService.h"
#include "online/OnlineModule.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileModule.h"
#include "profile/RosterTypes.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "rooms/RoomService.h"
#include "tween/TweenModule.h"
#include "ui/Ui.h"
#include "vehicle/VehicleModule.h"

using namespace wv;

namespace {

// The fastest repetition: on a shared machine the least disturbed one.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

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
  RegisterPhysicsTypes();
  RegisterVehicleTypes();
  RegisterDestructibleTypes();
  RegisterCombatTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterProfileTypes();
  RegisterRosterTypes();
  RegisterSharedUtilityTypes();
  RegisterAnalyticsTypes();
  RegisterAdSdkTypes();
  RegisterAdsTypes();
  RegisterPromoTypes();
  RegisterMenuTypes();
  RegisterTweenTypes();
  RegisterEffectsTypes();
  RegisterNetlayerTypes();
  RegisterNetMatchTypes();
  RegisterRoomsTypes();
  RegisterOnlineTypes();
  InstallInput(*engine);
  InstallPhysics(*engine);
  InstallRenderer(*engine, RenderOptions{});
  InstallUi(*engine);
  InstallAdSdk(*engine);
  InstallNetlayer(*engine);
  std::string error;
  if (!engine->LoadSceneNow("UIScene", &error)) {
    std::fprintf(stderr, "menu_scene: %s\n", error.c_str());
    std::exit(1);
  }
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
BENCHMARK(BM_EnterMenuScene)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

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

// A feed of `count` apps in the profile, with both pictures of each cached at
// their loaders' full sizes (icons 256 x 256, banners 960 x 640); 0 clears it.
void CacheFeed(int count) {
  const std::string& dir = Application::persistentDataPath();
  PlayerDataSerializeable& p = PlayerDataController::Instance->playerData;
  p.onlineAdsData.reset();
  p.lastPromoVersion = 0;
  if (count > 0) {
    p.onlineAdsData.emplace();
    p.lastPromoVersion = 1;
    auto picture = [](int w, int h, int seed) {
      std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
      for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed) * 13) % 251);
      return EncodePng(w, h, rgba);
    };
    std::vector<uint8_t> icon = picture(256, 256, 1), banner = picture(960, 640, 2);
    auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    };
    for (int i = 0; i < count; ++i) {
      auto app = std::make_shared<AppsListAndroid>();
      app->bundleId = "com.bench.app" + std::to_string(i);
      app->appName = "Bench App " + std::to_string(i);
      app->iconUrl = "https://promo.example/" + std::to_string(i) + "/icon.png";
      app->rectangleUrl = "https://promo.example/" + std::to_string(i) + "/banner.png";
      app->punchLine = "One of fifty";
      app->rating = "4.5";
      p.onlineAdsData->Add(app);
      write(dir + "/" + *app->bundleId + "icon.png", icon);
      write(dir + "/" + *app->bundleId + "rectangle.png", banner);
    }
  }
  PlayerDataController::Instance->Save();
}

// The long-lived objects a first start creates: the profile store (loaded again
// from its file), the analytics reporter and the promotion controllers.
void EndRun() {
  for (Component* c : std::vector<Component*>{PlayerDataController::Instance, PromoController::instance,
                                              PromoDataController::Instance, AnalyticsReporter::instance})
    if (c) DestroyImmediate(c->gameObject());
}

// Starting the menus as a new run does: the scene is entered with no profile
// store or promotion controllers yet, and runs 0.2 s (the promo button's first
// pick is at 0.1 s). arg: apps in the cached feed (0 or 50).
void BM_StartMenus(benchmark::State& state) {
  auto engine = MenuEngine();
  CacheFeed(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    EndRun();
    state.ResumeTiming();
    engine->LoadSceneNow("UIScene");
    engine->RunFrames(12);
  }
  state.counters["shown"] = PromoController::instance ? static_cast<double>(PromoController::instance->onlineAdsList.size()) : 0;
}
BENCHMARK(BM_StartMenus)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Opening MORE_GAMES (its first page of icons and the featured app's banner). arg: apps cached.
void BM_OpenMoreGames(benchmark::State& state) {
  auto engine = MenuEngine();
  CacheFeed(static_cast<int>(state.range(0)));
  EndRun();
  engine->LoadSceneNow("UIScene");
  engine->RunFrames(2);
  for (auto _ : state) {
    MainMenuManager::Instance->MoreGames();
    engine->Frame(1.0 / 60);
    state.PauseTiming();
    MainMenuManager::Instance->CloseSubMenu();
    engine->Frame(1.0 / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenMoreGames)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
