// The room-match arenas (variants of the arena) and free driving together in
// them: the rotation's scenes, the player's room car, the stream that moves
// the other members' cars, and the way back to the menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "LobbyFixture.h"
#include "app/wreckvale/Modules.h"
#include "arena/LevelAutopilot.h"
#include "core/Value.h"
#include "core/Settings.h"
#include "input/Input.h"
#include "menus/MainMenuManager.h"
#include "nav/Navigation.h"
#include "online/RoomCarSync.h"
#include "online/RoomFreeDrive.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/SpawnManager.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/NetworkView.h"
#include "rooms/RoomService.h"
#include "server/rooms/InProcessRoomHost.h"
#include "ui/Text.h"
#include "ui/Ui.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

// The repository's content with an empty menu scene.
EngineOptions RoomArenaContent() {
  EngineOptions o;
  o.contentDir = ContentWithScenes("content", [](const std::string& scene) { return scene != "UIScene.json"; },
                                   {{"UIScene", R"({"name": "UIScene", "objects": []})"}});
  return o;
}

Value SceneFile(const std::string& name) {
  std::ifstream in(fs::path(ContentDir()) / "scenes" / (name + ".json"));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return ParseJson(text).value;
}

class RoomArena : public ::testing::Test {
 protected:
  RoomArena() {
    app::RegisterModules();
    Settings::Set("rooms.server", Value("local"));
    InstallInput(world.engine());
    InstallPhysics(world.engine());
    InstallNavigation(world.engine());
    InstallRenderer(world.engine(), RenderOptions{});
    InstallUi(world.engine());
    InstallInProcessRoomHost();
    InstallRoomService(world.engine());
    VehicleSettings::Reset();
    Input::Reset();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
    MainMenuManager::isGoToGrage = false;
  }
  ~RoomArena() override {
    peers.clear();
    Settings::Clear();
    VehicleSettings::Reset();
    Input::Reset();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MainMenuManager::isGoToGrage = false;
  }
  RoomClient& rooms() { return *RoomClient::Main(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      for (auto& p : peers) {
        p->client.Service();
        p->client.SendStates(p->client.serverTime());
      }
      world.Step(1);
    }
  }
  bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
    return world.StepUntil([&] {
      for (auto& p : peers) {
        p->client.Service();
        p->client.SendStates(p->client.serverTime());
      }
      return done();
    }, seconds);
  }
  std::string Scene() {
    class Scene* s = world.engine().activeScene();
    return s ? s->name() : "";
  }

  TestWorld world{RoomArenaContent()};
  std::vector<std::unique_ptr<Peer>> peers;
};

}  // namespace

// The rotation holds at least four arenas; each is a variant of the arena
// with a look of its own (sun, sky, fog, weather) and the room match in it.
TEST_F(RoomArena, TheRotationsArenasAreVariantsWithTheirOwnLook) {
  ASSERT_GE(kRoomArenas.size(), 4u);
  Value base = SceneFile("WhirlPoolDerby");
  std::set<std::string> looks = {ToJson(base["settings"]["sky"]) + ToJson(base["settings"]["fog"])};
  int weathers = 0;
  for (const std::string& name : kRoomArenas) {
    SCOPED_TRACE(name);
    Value file = SceneFile(name);
    EXPECT_EQ(file.getString("name"), name);
    EXPECT_TRUE(looks.insert(ToJson(file["settings"]["sky"]) + ToJson(file["settings"]["fog"])).second)
        << "the same sky and fog as another arena";
    // The arena itself is the generated one.
    EXPECT_EQ(ToJson(file["settings"]["navigation"]), ToJson(base["settings"]["navigation"]));
    EXPECT_EQ(file["objects"].size(), base["objects"].size() + 2);
    std::string err;
    ASSERT_TRUE(world.engine().LoadSceneNow(name, &err)) << err;
    Step(2);
    auto* match = FindObjectOfType<RoomFreeDrive>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->roomCars.size(), 5u);
    EXPECT_FALSE(match->active()) << "no room: nothing to drive together";
    if (SceneObject* cam = SceneObject::Find("Main Camera"); cam && cam->GetComponentInChildren<ParticleSystem>())
      ++weathers;
  }
  EXPECT_GE(weathers, 2);
}

// In a room (here the offline one), the arena makes the player's car through
// the room service at the spawn point of the player's actor number, as the
// player's vehicle; the back key ends the session and returns to the menus,
// which open the garage.
TEST_F(RoomArena, TheRoomCarIsMadeThroughTheServiceAndBackLeavesTheRoom) {
  rooms().SetOfflineMode(true);
  ASSERT_TRUE(rooms().JoinRandomRoom());
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow(kRoomArenas[3], &err)) << err;
  ASSERT_TRUE(StepUntil([&] { return FindObjectOfType<RoomFreeDrive>()->car() != nullptr; }));
  RoomFreeDrive* match = FindObjectOfType<RoomFreeDrive>();
  CarController* car = match->car();
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), car);
  NetworkView* view = car->GetComponent<NetworkView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isMine());
  EXPECT_EQ(view->ownerActorNumber(), rooms().localPlayer().actorNumber());
  EXPECT_EQ(view->templateName(), "RoomPlayerCar1");
  Transform* spawn = SpawnManager::s_Instance()->GetSpawnPointTransformByIndex(rooms().localPlayer().actorNumber());
  ASSERT_NE(spawn, nullptr);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), spawn->position() + Vector3(0, 1, 0)), 1.5f);
  // Exactly one car is the player's: whatever the arena spawned for itself is gone.
  Step(3);
  int cars = 0;
  for (CarController* c : VehicleRegistry::FindAll()) cars += c->canControl ? 1 : 0;
  EXPECT_EQ(cars, 1);
  EXPECT_NE(match->statusLabel->text.find("1 driver"), std::string::npos);

  Input::InjectBack();
  ASSERT_TRUE(StepUntil([&] { return Scene() == "UIScene"; }));
  EXPECT_TRUE(MainMenuManager::isGoToGrage);
  ASSERT_TRUE(StepUntil([&] { return !rooms().inRoom() && !rooms().offlineMode(); }));
}

// The arena's autopilot player, which the game always adds with --autopilot,
// has nothing to start in a room arena (no start screen, no level): the run
// goes on until its time is up instead of ending as a failure.
TEST_F(RoomArena, TheArenaAutopilotLeavesARoomMatchRunning) {
  rooms().SetOfflineMode(true);
  ASSERT_TRUE(rooms().JoinRandomRoom());
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  std::FILE* report = std::tmpfile();
  auto* player = SceneObject::Create("LevelAutopilot")->AddComponent<LevelAutopilot>();
  player->out = report;
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow(kRoomArenas[0], &err)) << err;
  ASSERT_TRUE(StepUntil([&] { return FindObjectOfType<RoomFreeDrive>()->car() != nullptr; }));
  // 26 s of frames: past the 20 s a level's start screen is given to appear.
  for (int i = 0; i < 1600 && !world.engine().quitRequested(); ++i) Step();
  EXPECT_FALSE(world.engine().quitRequested()) << "exit status " << world.engine().exitCode();
  EXPECT_FALSE(player->finished());
  std::fclose(report);
}

// Another member's car follows that member's stream: here the owner's copy
// is put far away and driven, and this peer's copy (kinematic, not driven
// here) goes where the stream says.
TEST_F(RoomArena, AnotherMembersCarFollowsItsStream) {
  const char* ground = R"({"name": "Flat", "objects": [
    {"name": "Ground", "static": true, "layer": "Ground", "position": [0, -10, 0],
     "components": [{"$type": "BoxCollider", "size": [400, 20, 400]}]}]})";
  ASSERT_TRUE(world.Load(ground, "Flat"));
  ASSERT_TRUE(rooms().ConnectUsingSettings());
  ASSERT_TRUE(StepUntil([&] { return rooms().isConnectedAndReady(); }));
  ASSERT_TRUE(rooms().CreateRoom("Drive Together", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  peers.push_back(std::make_unique<Peer>("Owner"));
  Peer& owner = *peers.back();
  ASSERT_TRUE(StepUntil([&] { return owner.client.isConnectedAndReady(); }));
  ASSERT_TRUE(owner.client.JoinRoom("Drive Together"));
  ASSERT_TRUE(StepUntil([&] { return owner.joined; }));

  SceneObject* own = owner.client.Instantiate("RoomPlayerCar2", Vector3(0, 1, 0), Quaternion::identity());
  ASSERT_NE(own, nullptr);
  own->transform()->SetPosition(Vector3(60, 1, 0));  // away from this peer's copy
  CarController* ownCar = own->GetComponent<CarController>();
  ownCar->externalController = true;
  ownCar->SetCanControl(true);
  ownCar->StartEngine();
  RoomCarSync* replica = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    for (RoomCarSync* s : FindObjectsOfType<RoomCarSync>())
      if (s->gameObject() != own) replica = s;
    return replica && replica->hasState();
  }));
  // Both copies live in this one process: they must not collide with each other here.
  for (Collider* a : own->GetComponentsInChildren<Collider>(true))
    for (Collider* b : replica->gameObject()->GetComponentsInChildren<Collider>(true)) Physics::IgnoreCollision(a, b);
  EXPECT_TRUE(replica->isRemote());
  EXPECT_TRUE(replica->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(replica->GetComponent<NetworkView>()->isMine());

  // The owner drives on; the copy keeps up within a car's length. The stream
  // runs on the wall clock, so these frames do too.
  ownCar->gasInput = 1;
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    Step(1);
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    float gap = Vector3::Distance(replica->transform()->position(), own->transform()->position());
    if (i > 30) worst = std::max(worst, gap);
  }
  EXPECT_GT(Vector3::Distance(own->transform()->position(), Vector3(60, 1, 0)), 5.0f)
      << "the owner's car did not move";
  EXPECT_LT(worst, 4.0f);
}

}  // namespace wv::test
