/*
 * Puts the real menu scene into a headless engine and gives tests the means to drive it and read
 * it back. The content folder is built first, since the world takes its path on construction;
 * types, settings, process-wide state and services follow, and SetUp loads the scene last. Widget
 * lookups go through FindAny, so hidden objects are found as well. Saved and Events read the files
 * on disk, which lets a test tell what was stored from what is merely in memory. Time passes only
 * when a test steps the world, through Wait, Back, Reenter or directly.
 */
#include "MenuFixture.h"

#include <filesystem>
#include <fstream>

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "ads/PromoModule.h"
#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdService.h"
#include "analytics/AnalyticsService.h"
#include "audio/AudioModule.h"
#include "audio/SoundMixer.h"
#include "combat/CombatModule.h"
#include "core/Application.h"
#include "core/Settings.h"
#include "core/Value.h"
#include "destructible/Destructible.h"
#include "input/DrivingControls.h"
#include "input/Input.h"
#include "menus/MenuModule.h"
#include "menus/OutOfCashMenu.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"
#include "physics/PhysicsService.h"
#include "online/OnlineModule.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/PlayerDataFile.h"
#include "profile/ProfileModule.h"
#include "profile/RosterTypes.h"
#include "profile/UtilityTypes.h"
#include "render/GraphicsQuality.h"
#include "render/Renderer.h"
#include "rooms/RoomService.h"
#include "ui/Text.h"
#include "ui/Ui.h"
#include "ui/UiDriver.h"
#include "vehicle/VehicleModule.h"
#include "web/WebService.h"
#include "effects/EffectsModule.h"
#include "tween/TweenModule.h"

namespace wv::test {

namespace fs = std::filesystem;

const char* kArenaStandIn = R"({"name": "WhirlPoolDerby", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]},
  {"name": "Arena", "components": [{"$type": "BackController"}]}]})";

// Links the repository's top-level entries one by one but makes "scenes" a real folder. The scene
// files are written there, and through a link they would end up in the repository itself.
std::string MenuContent(const std::vector<std::pair<std::string, std::string>>& extraScenes) {
  std::string dir = TempDir("content");
  fs::path repo = ContentDir();
  for (auto& entry : fs::directory_iterator(repo))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), fs::path(dir) / entry.path().filename());
  fs::create_directories(fs::path(dir) / "scenes");
  fs::create_symlink(repo / "scenes" / "UIScene.json", fs::path(dir) / "scenes" / "UIScene.json");
  auto scenes = extraScenes;
  if (scenes.empty()) scenes.emplace_back("WhirlPoolDerby", kArenaStandIn);
  for (auto& [name, json] : scenes) std::ofstream(fs::path(dir) / "scenes" / (name + ".json")) << json;
  return dir;
}

// Has to run before the scene is loaded, because the scene file names its components by type. The
// fixture's constructor calls it for each test, so the registrations repeat within one process.
void RegisterMenuSceneTypes() {
  // The scene names the networked cars, whose templates are built when it loads.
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
  RegisterRoomsTypes();
  RegisterOnlineTypes();
  RegisterNetlayerTypes();
  RegisterNetMatchTypes();
}

namespace {

// Lets the constructor build the content folder inside its initializer list, before the world that
// reads from it exists.
EngineOptions Options(const std::vector<std::pair<std::string, std::string>>& extraScenes = {}) {
  EngineOptions o;
  o.contentDir = MenuContent(extraScenes);
  return o;
}

// Process-wide state that one test must not hand to the next.
void ResetSessionState() {
  // These are the values a test may count on at its start. A new static that menu code changes
  // belongs here too, or its last value would carry over into the next test.
  MainMenuManager::isRankUp = false;
  MainMenuManager::isGoToGrage = false;
  OutOfCashMenu::isCarBuy = false;
  OutOfCashMenu::isUpgrade = false;
  MConstants::CurrentLevelNumber = 14;
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::isShowName = false;
  DrivingControls::mobileController = MobileController::TouchScreen;
  DrivingControls::sensitivity = 0.3f;
  SoundMixer::SetVolume(1);
  GraphicsQuality::SetQualityLevel(2);
  Application::ClearOpenedURLs();
  Input::Reset();
  AdsManager::count = 2;
  AdsManager::isRevive = false;
  AdsManager::isUnLockLevel = false;
}

}  // namespace

MenuScene::MenuScene() : MenuScene(std::vector<std::pair<std::string, std::string>>{}) {}

MenuScene::MenuScene(const std::vector<std::pair<std::string, std::string>>& extraScenes)
    : world(Options(extraScenes)) {
  RegisterMenuSceneTypes();
  Settings::Set("store.pageAddress", Value("https://store.example/details"));
  Settings::Set("store.packageId", Value("com.wreckvale.game"));
  Settings::Set("social.pageAddress", Value("https://social.example/wreckvale"));
  Settings::Set("network.reachability", Value("none"));
  // Both advert sources get the same short timings under keys such as "ads.network.loadDelay".
  // Skipping is allowed at 0.5 s of a 1 s advert, so a test can either skip one or let it finish.
  for (const char* sdk : {"network", "video"}) {
    std::string p = std::string("ads.") + sdk + ".";
    Settings::Set(p + "loadDelay", Value(0.5));
    Settings::Set(p + "showSeconds", Value(1.0));
    Settings::Set(p + "skipAfter", Value(0.5));
  }
  ResetSessionState();
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  InstallRenderer(world.engine(), RenderOptions{});
  InstallUi(world.engine());
  RegisterWebServices(world.engine());
  RegisterAnalyticsService(world.engine());
  InstallAdSdk(world.engine());
  InstallNetlayer(world.engine());
  // Comes after InstallAdSdk, since it goes through the advert service.
  FillAdverts(false);
}

// A fill value of 1.0 or 0.0 takes chance out of the result, and it is set for both sources so
// that neither can step in for the other.
void MenuScene::FillAdverts(bool filled, HouseAdOutcome outcome) {
  for (AdSdk sdk : {AdSdk::Network, AdSdk::Video})
    HouseAdService::Get()->Force(sdk, HouseAdForce{filled ? 1.0 : 0.0, outcome, std::nullopt});
}

// The body runs before the world member is destroyed, so settings and statics are cleared while
// the engine still exists.
MenuScene::~MenuScene() {
  Settings::Clear();
  ResetSessionState();
}

void MenuScene::SetUp() {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
  world.Step(2);
  // These stop the set-up before profile() dereferences the controller.
  ASSERT_NE(MainMenuManager::Instance, nullptr);
  ASSERT_NE(PlayerDataController::Instance, nullptr);
  profile().playerName = "Tester";
  Reenter();
}

// Loads the scene anew, so component pointers fetched earlier must be fetched again. The profile
// keeps its in-memory changes.
void MenuScene::Reenter() {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
  world.Step(2);
}

PlayerDataSerializeable& MenuScene::profile() const { return PlayerDataController::Instance->playerData; }

// Reads the file afresh on each call and returns a separate copy, so changing the result does not
// affect the running game.
PlayerDataSerializeable MenuScene::Saved() const {
  std::ifstream in(PlayerDataController::Instance->SavePath(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return ReadPlayerData(bytes);
}

// A failed click is recorded but does not end the test, so the checks after it still run.
void MenuScene::Click(const std::string& path) {
  std::string err;
  EXPECT_TRUE(UiDriver::Click(path, &err)) << path << ": " << err;
}

void MenuScene::Back() {
  Input::InjectBack();
  world.Step(2);
}

// Adding 0.5 rounds to the nearest frame. Without it, a product such as 1.9 * 60 that came out
// just under 114 would be cut to 113 frames.
void MenuScene::Wait(float seconds) { world.Step(static_cast<int>(seconds * 60 + 0.5f)); }

// The first path segment must match an object without a parent, and the rest is left to
// Transform::Find. If several roots share the name, the first one visited is used. A path without
// a slash returns the root itself.
SceneObject* FindAny(const std::string& path) {
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  SceneObject* root = nullptr;
  Engine::Get().ForEachObject(
      [&](SceneObject* o) {
        if (!root && !o->transform()->parent() && o->name() == first) root = o;
      },
      true);
  if (!root || slash == std::string::npos) return root;
  Transform* t = root->transform()->Find(path.substr(slash + 1));
  return t ? t->gameObject() : nullptr;
}

// False means either hidden or not there at all, so a misspelt path also reads as not shown.
bool MenuScene::Shown(const std::string& path) const {
  SceneObject* o = Object(path);
  return o && o->activeInHierarchy();
}

std::string MenuScene::TextOf(const std::string& path) const {
  Text* t = Get<Text>(path);
  // Get has already failed the test when there is no such widget. The empty string lets it
  // continue without a null dereference.
  return t ? t->text : "";
}

std::string MenuScene::SpriteOf(const std::string& path) const {
  Image* i = Get<Image>(path);
  return i && i->sprite ? i->sprite.name() : "";
}

// The log holds one JSON object per line. An event without parameters comes out as its name and
// "{}", for example "VehicleMenuPlay {}".
std::vector<std::string> MenuScene::Events() {
  std::ifstream in(world.engine().GetService<AnalyticsService>()->filePath());
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    Value v = ParseJson(line).value;
    out.push_back(v.getString("name") + " " + ToJson(v["params"]));
  }
  return out;
}

bool MenuScene::ActiveScene(const std::string& name) {
  Scene* s = world.engine().activeScene();
  return s && s->name() == name;
}

}  // namespace wv::test
