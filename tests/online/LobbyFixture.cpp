/*
 * Runs the menu scene and extra room clients together in one process, frame by frame. The
 * constructor prepares settings and services, SetUp then loads the scene, and the destructor
 * clears the shared state again. Peers have no loop of their own: Step and StepUntil service their
 * room and chat clients, so a test that waits has to go through one of these. The remaining
 * helpers reach scene objects by path, to click them or read what they show.
 */
#include "LobbyFixture.h"

#include "ads/AdsManager.h"
#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdService.h"
#include "analytics/AnalyticsService.h"
#include "app/wreckvale/Modules.h"
#include "core/Prefs.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Value.h"
#include "input/Input.h"
#include "menus/MenuFixture.h"
#include "online/OnlineModule.h"
#include "profile/MConstants.h"
#include "profile/MultiPlayerGame.h"
#include "profile/PlayerDataController.h"
#include "render/Renderer.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/RoomService.h"
#include "server/rooms/InProcessRoomHost.h"
#include "ui/Text.h"
#include "ui/Ui.h"
#include "ui/UiDriver.h"
#include "web/WebService.h"

namespace wv::test {

const std::vector<std::string> kRoomArenas = {"WhirlPoolStorm", "WhirlPoolNight", "WhirlPoolFrost", "WhirlPoolDusk",
                                              "WhirlPoolDust"};

namespace {

// The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string ArenaStandIn(const std::string& name) {
  return R"({"name": ")" + name + R"(", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]},
    {"name": "Arena", "components": [{"$type": "BackController"}]}]})";
}

// Called while the world member is being constructed, so it can use nothing of the fixture.
EngineOptions Options() {
  std::vector<std::pair<std::string, std::string>> scenes = {{"WhirlPoolDerby", kArenaStandIn}};
  for (const std::string& a : kRoomArenas) scenes.emplace_back(a, ArenaStandIn(a));
  EngineOptions o;
  o.contentDir = MenuContent(scenes);
  return o;
}

// Process-wide state one test must not hand to the next.
void ResetSessionState() {
  MainMenuManager::isRankUp = false;
  MainMenuManager::isGoToGrage = false;
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  // Sets where the rotation begins: the first match of a test loads kRoomArenas[3],
  // "WhirlPoolDusk", and leaves 4 here for the next.
  MultiLobbyPanel::lastLevelLoadId = 3;
  MultiPlayerGame::isSinglePlayer = false;
  MultiPlayerGame::TempNamesList.clear();
  MultiPlayerGame::NO_AI_CAR = 2;
  Input::Reset();
  AdsManager::count = 2;
}

// Uses EXPECT because ASSERT needs a void function; after a failure the empty address goes on to
// the caller.
std::string LocalAddress() {
  std::string err;
  std::string address = StartTestRoomServer(err);
  EXPECT_FALSE(address.empty()) << err;
  return address;
}

}  // namespace

std::string StartTestRoomServer(std::string& error) {
  InstallInProcessRoomHost();
  return EnsureLocalRoomHost(0, error);
}

// The callback target is added before connecting so that no notice is missed. The connection is
// not ready when the constructor returns; AddPeer waits for that.
Peer::Peer(const std::string& nickName) {
  client.automaticallySyncScene = false;  // a bare client: no scene of its own to load
  client.SetNickName(nickName);
  client.SetUserId(RoomClient::MakeUserId());
  client.AddCallbackTarget(this);
  EXPECT_TRUE(client.ConnectToServer(LocalAddress()));
}

// Callbacks are taken off first, so the disconnect cannot call into a peer that is being
// destroyed. The client is then serviced by hand, at most 20 times, so a disconnect that never
// completes cannot hang the test.
Peer::~Peer() {
  client.RemoveCallbackTarget(this);
  client.Disconnect();
  for (int i = 0; i < 20 && client.state() != ClientState::Disconnected; ++i) client.Service();
}

bool Peer::Ready(bool ready) {
  return client.SetLocalPlayerProperties({{"IsPlayerReady", Value(ready)}});
}

LobbyScene::LobbyScene() : world(Options()) {
  app::RegisterModules();
  Settings::Set("network.reachability", Value("lan"));
  Settings::Set("rooms.server", Value("local"));
  for (const char* sdk : {"network", "video"}) {
    std::string p = std::string("ads.") + sdk + ".";
    Settings::Set(p + "loadDelay", Value(0.5));
    Settings::Set(p + "showSeconds", Value(1.0));
  }
  // Done here as well as in the destructor, because tests that do not use this fixture may have
  // changed the same statics.
  ResetSessionState();
  Prefs::Reload();  // this world's own stored settings
  InstallMenuServices(world.engine());
  InstallInProcessRoomHost();
  InstallRoomService(world.engine());
  for (AdSdk sdk : {AdSdk::Network, AdSdk::Video})
    HouseAdService::Get()->Force(sdk, HouseAdForce{0.0, HouseAdOutcome::Finished, std::nullopt});
}

LobbyScene::~LobbyScene() {
  // Peers disconnect while the settings and the world are still in place; left to member
  // destruction, they would go after the settings were cleared.
  peers.clear();
  Settings::Clear();
  ResetSessionState();
}

// Loads the scene twice: the player's name is set after the first load, and the second lets the
// menu start up with "Tester" already in the profile. This is not in the constructor because
// ASSERT cannot be used there.
void LobbyScene::SetUp() {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
  Step(2);
  ASSERT_NE(MainMenuManager::Instance, nullptr);
  ASSERT_NE(MultiLobbyPanel::Find(), nullptr);
  profile().playerName = "Tester";
  ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
  Step(2);
}

PlayerDataSerializeable& LobbyScene::profile() const { return PlayerDataController::Instance->playerData; }

// The peer joins the list before the wait, since StepUntil services only listed peers. The
// reference stays good as more peers are added, because the list holds pointers, but ends with
// RemovePeer or peers.clear().
Peer& LobbyScene::AddPeer(const std::string& nickName) {
  peers.push_back(std::make_unique<Peer>(nickName));
  Peer& p = *peers.back();
  EXPECT_TRUE(StepUntil([&] { return p.client.isConnectedAndReady(); })) << nickName << " did not connect";
  return p;
}

void LobbyScene::RemovePeer(Peer& peer) {
  std::erase_if(peers, [&](const std::unique_ptr<Peer>& p) { return p.get() == &peer; });
}

// Each frame services the peers first and then steps the world. Wait(0.25f) arrives here as 15
// frames.
void LobbyScene::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    for (auto& p : peers) {
      p->client.Service();
      p->chat.Service();
    }
    world.Step(1);
  }
}

// Peers are serviced inside the condition, so they keep moving while the world steps. The
// condition runs many times, and some tests count in it. The limit is real time, not game time.
bool LobbyScene::StepUntil(const std::function<bool()>& done, double realSeconds) {
  return world.StepUntil(
      [&] {
        for (auto& p : peers) {
          p->client.Service();
          p->chat.Service();
        }
        return done();
      },
      realSeconds);
}

void LobbyScene::Click(const std::string& path) {
  std::string err;
  EXPECT_TRUE(UiDriver::Click(path, &err)) << path << ": " << err;
}

// An object under a hidden parent counts as not shown, and so does a path that finds nothing.
bool LobbyScene::Shown(const std::string& path) const {
  SceneObject* o = FindAny(path);
  return o && o->activeInHierarchy();
}

std::string LobbyScene::TextOf(const std::string& path) const {
  SceneObject* o = FindAny(path);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->text : "";
}

std::string LobbyScene::ActiveSceneName() {
  Scene* s = world.engine().activeScene();
  return s ? s->name() : "";
}

bool LobbyScene::ActiveScene(const std::string& name) { return ActiveSceneName() == name; }

std::vector<std::string> LobbyScene::RowNames(const std::string& parentPath, const std::string& nameChild) const {
  std::vector<std::string> names;
  SceneObject* parent = FindAny(parentPath);
  if (!parent) return names;
  for (Transform* row : parent->transform()->children()) {
    // Rows about to be destroyed can still be among the children and would be counted beside their
    // replacements. Only the row's own active flag is checked, so rows under a hidden panel are
    // still listed.
    if (row->gameObject()->isDestroying() || !row->gameObject()->activeSelf()) continue;
    Transform* t = row->Find(nameChild);
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    // A row without the named text still takes its place in the list, so counts and order hold.
    names.push_back(text ? text->text : "?");
  }
  return names;
}

void LobbyScene::EnterOnlineMenu() {
  menu().showMenu(MenuNames::VEHICLE_MENU);
  menu().showMenu(MenuNames::MODE_SELCT_MENU);
  Click("Canvas/Panels/Modes/Online");
  Step(2);
  ASSERT_EQ(Panel(), MenuNames::MUlTIPLAYER_MODE_SELCT_MENU);
}

// Expects the online menu to be open. It waits for both the room and the panel, as being in the
// room does not yet mean the lobby is shown.
bool LobbyScene::QuickMatch() {
  Click("Canvas/Panels/OnlineModes/QuickMatch");
  return StepUntil([&] { return rooms().inRoom() && Panel() == MenuNames::PLAYER_LOBBY; });
}

}  // namespace wv::test
