#include "app/wreckvale/Modules.h"

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "adsdk/AdSdk.h"
#include "analytics/AnalyticsService.h"
#include "arena/ArenaModule.h"
#include "audio/AudioModule.h"
#include "input/Input.h"
#include "menus/GalleryTour.h"
#include "menus/MenuAutopilot.h"
#include "menus/MenuModule.h"
#include "nav/Navigation.h"
#include "physics/PhysicsService.h"
#include "profile/ProfileModule.h"
#include "profile/RosterTypes.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "ui/Ui.h"
#include "vehicle/Autopilot.h"
#include "vehicle/VehicleModule.h"
#include "web/WebService.h"

namespace wv::app {

void RegisterModules() {
  // Each module registers its component types here, lowest layer first.
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterAdSdkTypes();
  RegisterVehicleTypes();
  RegisterProfileTypes();
  RegisterRosterTypes();
  RegisterSharedUtilityTypes();
  RegisterAnalyticsTypes();
  RegisterAdsTypes();
  RegisterMenuTypes();
  RegisterArenaTypes();
}

void InstallServices(Engine& engine, const RunOptions& options) {
  // Input first: its frame-begin reads the window's events before anything else runs.
  InstallInput(engine);
  // Physics before the first scene loads, so its colliders join the world at once.
  InstallPhysics(engine);
  InstallNavigation(engine);
  RenderOptions render;
  render.headless = options.headless;
  render.width = options.width;
  render.height = options.height;
  InstallRenderer(engine, render);
  InstallAudio(engine, options.headless);
  // After input and the renderer: the UI reads the frame's input and draws as an overlay.
  InstallUi(engine);
  // Adverts show as UI panels on real time.
  InstallAdSdk(engine);
  // Web requests complete at frame start; analytics sends through them.
  RegisterWebServices(engine);
  RegisterAnalyticsService(engine);
}

namespace {
// Each walk the menu autopilot can take from "UIScene".
const char* const kWalks[] = {"menus", "gallery"};
}  // namespace

bool IsAutopilotWalk(const std::string& walk) {
  for (const char* w : kWalks)
    if (walk == w) return true;
  return false;
}

std::string AutopilotWalks() {
  std::string list;
  for (const char* w : kWalks) list += (list.empty() ? "" : ", ") + std::string(w);
  return list;
}

void StartAutopilot(const std::string& startScene, const std::string& walk) {
  // The screenshot gallery drives the game itself, shot by shot.
  if (walk == "gallery") {
    SceneObject::Create("Gallery")->AddComponent<GalleryTour>();
    return;
  }
  // The driver: it takes whichever car the scene makes the player's.
  Autopilot* driver = InstallAutopilot(Engine::Get());
  // From the menu it walks the menus into a level and back; started anywhere
  // else it drives a lap of the route and quits.
  // Other walks ("rooms", "matchmaking") start their own walkers here.
  (void)walk;
  if (startScene == "UIScene") SceneObject::Create("Autopilot")->AddComponent<MenuAutopilot>();
  else driver->lapsToDrive = 1;
}

}  // namespace wv::app
