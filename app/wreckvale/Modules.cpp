#include "app/wreckvale/Modules.h"

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "ads/PromoModule.h"
#include "adsdk/AdSdk.h"
#include "analytics/AnalyticsService.h"
#include "arena/ArenaModule.h"
#include "arena/LevelAutopilot.h"
#include "audio/AudioModule.h"
#include "combat/CombatModule.h"
#include "core/Template.h"
#include "destructible/Destructible.h"
#include "effects/EffectsModule.h"
#include "input/Input.h"
#include "menus/GalleryTour.h"
#include "menus/MenuAutopilot.h"
#include "menus/MenuModule.h"
#include "minimap/MiniMap.h"
#include "nav/Navigation.h"
#include "netlayer/Matchmaker.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/MatchmakingAutopilot.h"
#include "netmatch/NetMatchModule.h"
#include "online/OnlineModule.h"
#include "online/RoomsAutopilot.h"
#include "physics/PhysicsService.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileModule.h"
#include "profile/RosterTypes.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "server/matchmaker/InProcessMatchmaker.h"
#include "tween/TweenModule.h"
#include "rooms/RoomService.h"
#include "server/rooms/InProcessRoomHost.h"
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
  RegisterTweenTypes();
  RegisterMiniMapTypes();
  RegisterAdSdkTypes();
  RegisterVehicleTypes();
  RegisterDestructibleTypes();
  RegisterRoomsTypes();
  RegisterProfileTypes();
  RegisterRosterTypes();
  RegisterSharedUtilityTypes();
  RegisterAnalyticsTypes();
  RegisterAdsTypes();
  RegisterPromoTypes();
  RegisterMenuTypes();
  RegisterCombatTypes();
  RegisterOnlineTypes();
  RegisterArenaTypes();
  RegisterEffectsTypes();
  RegisterNetlayerTypes();
  RegisterNetMatchTypes();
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
  // The room service: its notices arrive at frame start, on the main thread;
  // rooms.server = "local" runs the server itself inside the game.
  InstallInProcessRoomHost();
  InstallRoomService(engine);
  // Host/client matches; "local" matchmaking serves one in this process when no other game does.
  InstallNetlayer(engine);
  InstallLocalMatchmakerHost(std::make_unique<mm::InProcessMatchmaker>());
}

namespace {
// Each walk the menu autopilot can take from "UIScene".
const char* const kWalks[] = {"menus", "rooms", "matchmaking", "gallery"};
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

void StartAutopilot(const std::string& startScene, const std::string& walk, bool drivesOn) {
  // The screenshot gallery drives the game itself, shot by shot.
  if (walk == "gallery") {
    SceneObject::Create("Gallery")->AddComponent<GalleryTour>();
    return;
  }
  // The driver: it takes whichever car the scene makes the player's.
  Autopilot* driver = InstallAutopilot(Engine::Get());
  // The host/client walk drives its own match and needs no level player.
  if (startScene == "UIScene" && walk == "matchmaking") {
    SceneObject::Create("Autopilot")->AddComponent<MatchmakingAutopilot>();
    return;
  }
  // The arena's player: it starts each level and, in the levels mode, hunts
  // the enemies and reports the result.
  SceneObject* arena = SceneObject::Create("LevelAutopilot");
  LevelAutopilot* player = arena->AddComponent<LevelAutopilot>();
  // From the menu it walks the menus into level 1, plays it and comes back;
  // started in the arena it plays the level (or, without one, drives a lap of
  // the route) and quits.
  // Walking "rooms", it goes into a room and its arena instead.
  if (startScene == "UIScene" && walk == "rooms") {
    SceneObject::Create("Autopilot")->AddComponent<RoomsAutopilot>();
  } else if (startScene == "UIScene") {
    player->quitAfterResults = false;
    MenuAutopilot* menus = SceneObject::Create("Autopilot")->AddComponent<MenuAutopilot>();
    menus->arenaReturnsByItself = true;
  } else {
    // Started in a scene to play: without a car the run cannot do anything.
    driver->requireCar = true;
    if (MConstants::CurrentGameMode != MConstants::GAME_MODES::LEVEL) {
      // Free driving and tricks: the stunt area's ramps and the loop.
      driver->routeName = "StuntRoute";
      driver->lapsToDrive = drivesOn ? 0 : 1;
    }
  }
}

namespace {
bool ModeByName(const std::string& name, MConstants::GAME_MODES& out) {
  using M = MConstants::GAME_MODES;
  const std::pair<const char*, M> modes[] = {{"FREE", M::FREE}, {"TRICKS", M::TRICKS}, {"LEVEL", M::LEVEL}};
  for (auto& [n, m] : modes)
    if (name == n) {
      out = m;
      return true;
    }
  return false;
}
}  // namespace

std::string CheckSessionOptions(const RunOptions& options) {
  MConstants::GAME_MODES mode;
  if (!options.mode.empty() && !ModeByName(options.mode, mode))
    return "--mode needs FREE, TRICKS or LEVEL (not " + options.mode + ")";
  if (options.level != 0 && !options.mode.empty() && mode != MConstants::GAME_MODES::LEVEL)
    return "--level plays the levels mode; it cannot go with --mode " + options.mode;
  return {};
}

void SetUpSession(const RunOptions& options) {
  MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL;
  if (!options.mode.empty()) ModeByName(options.mode, mode);
  MConstants::CurrentGameMode = mode;
  if (options.level > 0) MConstants::CurrentLevelNumber = options.level;
  else if (mode == MConstants::GAME_MODES::LEVEL) MConstants::CurrentLevelNumber = 1;
}

void StartLevelSession(const RunOptions& options) {
  if (options.level <= 0 && options.mode.empty()) return;
  if (!PlayerDataController::Instance) {
    std::string error;
    auto tmpl = Template::Load("PlayerDataController", error);
    if (!tmpl) return;
    SceneObject* store = SceneObject::Instantiate(*tmpl);
    if (!store || !PlayerDataController::Instance) return;
    SurviveSceneLoads(store);
  }
  if (options.level <= 0) return;
  PlayerDataSerializeable& p = PlayerDataController::Instance->playerData;
  p.currentSelectLevel = options.level;
  p.CurrentEnvironment = 1;
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::LevelStart(options.level));
}

}  // namespace wv::app
