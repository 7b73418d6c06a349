// The room client inside the engine against a real server: the in-process
// server for "local", networked objects and their calls and states with a
// second (raw) peer, synchronised scene loading, real-time pacing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rooms/RoomsTestKit.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/RoomService.h"
#include "server/rooms/InProcessRoomHost.h"
#include "server/rooms/RoomNet.h"
#include "support/RoomRecorder.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

// A content folder of two empty scenes.
std::string SceneContent() {
  std::string dir = test::TempDir("rooms-content");
  std::filesystem::create_directories(dir + "/scenes");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before a scene is loaded.
  for (const char* name : {"Lobby", "Arena"}) std::ofstream(dir + "/scenes/" + name + ".json") << R"({"objects": []})";
  return dir;
}

// Runs while the fixture's world member is being built, before SetUp, so the scene files exist by
// the time the engine starts.
EngineOptions Options() {
  EngineOptions o;
  o.contentDir = SceneContent();
  o.loadProject = false;
  return o;
}

// Puts the engine's room client and a raw peer on one real server. The engine client moves forward
// with the world's frames, the raw peer only when it is serviced, and StepUntil does both. The raw
// peer sends and reads wire messages directly, so tests can see exactly what the server passes on
// and can send what a normal client would not.
class NetworkObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterRoomTestTypes();
    test::AddTestCarTemplate();
    ASSERT_TRUE(world.engine().LoadSceneNow("Lobby"));
    server = test::StartServer();
    service = InstallRoomService(world.engine());
    client = &service->client();
    // Replaces the settings as a whole, so the state rate has to be set after it.
    client->settings() = test::ClientSettings(server->address());
    client->settings().stateRate = 20;
    client->SetUserId("user-engine");
    rec = std::make_unique<test::RoomRecorder>(*client);
  }
  // Steps frames, servicing the raw peer too, until `done`.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    // The raw peer is no part of the engine, so each check of the condition services it first.
    return world.StepUntil([&] {
      raw.Service();
      return done();
    }, seconds);
  }
  // The engine client in a room of its own, the raw peer joined to it.
  void RoomWithRawPeer() {
    // The engine client creates the room and so is actor 1; the raw peer comes second and gets 2.
    ASSERT_TRUE(client->ConnectUsingSettings());
    ASSERT_TRUE(StepUntil([&] { return client->isConnectedAndReady(); }));
    ASSERT_TRUE(client->CreateRoom("Objects"));
    ASSERT_TRUE(StepUntil([&] { return client->inRoom(); }));
    JoinRaw("Objects");
  }
  // Walks the steps of entering by hand: greet as a lobby client, ask for the room, receive a seat
  // ticket, enter with it.
  void JoinRaw(const std::string& room) {
    ASSERT_TRUE(raw.Hello(server->address(), wire::Role::Lobby, "user-raw"));
    raw.Send(wire::JoinRoom{room});
    ASSERT_TRUE(StepUntil([&] { return raw.Find<wire::SeatTicket>() != nullptr; }));
    raw.Send(wire::EnterRoom{raw.Find<wire::SeatTicket>()->ticket});
    // Waits for both sides, since the raw peer may be in before the engine client has heard of it.
    ASSERT_TRUE(StepUntil([&] { return raw.Find<wire::Joined>() && client->currentRoom() &&
                                       client->currentRoom()->playerCount() >= 2; }));
    rawActor = raw.Find<wire::Joined>()->localActor;
  }

  // Declared first and destroyed last: the service and client pointers below refer to objects
  // reached through its engine, and the recorder is built on that client.
  test::TestWorld world{Options()};
  std::unique_ptr<RoomServer> server;
  RoomService* service = nullptr;
  RoomClient* client = nullptr;
  std::unique_ptr<test::RoomRecorder> rec;
  test::RawPeer raw;
  int rawActor = 0;
};

TEST_F(NetworkObjectTest, ObjectsCallsAndStatesReachTheOtherPeerWithTheServersSender) {
  RoomWithRawPeer();
  // The object exists here when the call returns; the other peer learns of it only through the
  // server.
  SceneObject* car = client->Instantiate("TestCar", Vector3(4, 0, 2), Quaternion::Euler(0, 90, 0), 0,
                                         Value(Value::Object{{"color", Value(3)}}));
  ASSERT_NE(car, nullptr);
  auto* view = car->GetComponent<NetworkView>();
  auto* probe = car->GetComponent<test::RpcProbe>();
  ASSERT_TRUE(StepUntil([&] { return raw.Find<wire::Instantiated>() != nullptr; }));
  const auto& made = *raw.Find<wire::Instantiated>();
  EXPECT_EQ(made.viewId, view->viewId());
  EXPECT_EQ(made.owner, 1);
  EXPECT_EQ(made.templateName, "TestCar");
  EXPECT_EQ(made.position.x, 4.0f);
  EXPECT_EQ(made.data.getNumber("color"), 3);

  // A call from the other peer runs here with the sender the server stamped,
  // and a room player argument resolves to this room's record.
  raw.Send(wire::Rpc{0, view->viewId(), RpcTarget::All, "Hit",
                     {Value(50.0), RoomPlayer::MakeLocal("x", rawActor).ToValue()}});
  ASSERT_TRUE(StepUntil([&] { return !probe->calls.empty(); }));
  // The first 2 comes from the player argument and the second from the sender the server put in;
  // both are the raw peer.
  EXPECT_EQ(probe->calls[0], "Hit 50 by 2 from 2");
  // A call to all via the server comes back to the sender too.
  ASSERT_TRUE(view->RPC("Say", RpcTarget::AllViaServer, std::string("go")));
  // No frame has run since the call, so a second entry could only come from running it locally.
  EXPECT_EQ(probe->calls.size(), 1u) << "not before the server relays it";
  ASSERT_TRUE(StepUntil([&] { return probe->calls.size() == 2 && raw.Find<wire::RpcCall>(); }));
  EXPECT_EQ(probe->calls[1], "Say go");
  EXPECT_EQ(raw.Find<wire::RpcCall>()->sender, 1);

  // The owner's state streams to the other peer.
  probe->state = 3.5f;
  // Reads the first float of the newest state received, or -1 when none has come, a value the
  // probe is never given.
  auto latest = [&] {
    auto states = raw.All<wire::StateUpdate>();
    if (states.empty()) return -1.0f;
    StateReader r(states.back().payload);
    return r.ReadFloat();
  };
  // States sent before the change may arrive first, so this waits for the newest one to show the
  // value. 3.5 is exact in a float and can be compared directly.
  ASSERT_TRUE(StepUntil([&] { return latest() == 3.5f; }));
  EXPECT_EQ(raw.All<wire::StateUpdate>().back().sender, 1);
  EXPECT_EQ(raw.All<wire::StateUpdate>().back().viewId, view->viewId());
}

TEST_F(NetworkObjectTest, TheOtherPeersObjectsAppearWithTheirOwnerAndTakeOnlyNewerStates) {
  RoomWithRawPeer();
  wire::Instantiate m;
  // View ids lie in a range of a million per actor, so actor 2 starts with 2000001.
  m.viewId = rawActor * 1000000 + 1;
  m.templateName = "TestCar";
  m.position = Vector3(1, 2, 3);
  raw.Send(m);
  ASSERT_TRUE(StepUntil([&] { return client->GetView(m.viewId) != nullptr; }));
  NetworkView* copy = client->GetView(m.viewId);
  EXPECT_FALSE(copy->isMine());
  EXPECT_EQ(copy->owner(), client->GetPlayer(rawActor));
  EXPECT_EQ(copy->transform()->position().y, 2.0f);
  auto* probe = copy->gameObject()->GetComponent<test::RpcProbe>();
  // The test picks the sequence number itself, so it can send a state that is older than one
  // already taken.
  auto state = [&](uint16_t seq, float v) {
    StateWriter w;
    w.WriteFloat(v);
    raw.Send(wire::State{m.viewId, seq, w.bytes()}, false);
  };
  state(5, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return probe->statesRead == 1; }));
  state(4, 2.0f);  // older: dropped
  state(6, 3.0f);
  // Three states are sent and two are read. Had number 4 been taken, the count would reach 2 with
  // the value 2 and not 3.
  ASSERT_TRUE(StepUntil([&] { return probe->statesRead == 2; }));
  EXPECT_EQ(probe->state, 3.0f);
  // This peer may not destroy it; its owner may.
  EXPECT_TRUE(client->Destroy(copy));
  ASSERT_TRUE(StepUntil([&] { return rec->Count("Refused"); }));
  EXPECT_EQ(rec->lastRefusal, ErrorCode::NotOwner);
  EXPECT_NE(client->GetView(m.viewId), nullptr);
  raw.Send(wire::Destroy{m.viewId});
  ASSERT_TRUE(StepUntil([&] { return client->GetView(m.viewId) == nullptr; }));
}

TEST_F(NetworkObjectTest, TheMastersSceneLoadsForEveryMemberAndHoldsObjectsUntilItIsIn) {
  // The raw peer makes the room (it is the master) and the engine joins it.
  ASSERT_TRUE(raw.Hello(server->address(), wire::Role::Lobby, "user-raw"));
  // The engine client is not connected yet, so the raw peer is run on its own with Until and no
  // frames are stepped.
  wire::CreateRoom create;
  create.name = "Synced";
  raw.Send(create);
  ASSERT_TRUE(raw.Until([&] { return raw.Find<wire::SeatTicket>() != nullptr; }));
  raw.Send(wire::EnterRoom{raw.Find<wire::SeatTicket>()->ticket});
  ASSERT_TRUE(raw.Until([&] { return raw.Find<wire::Joined>() != nullptr; }));
  // Set before joining, so that the master's scene is followed from the start.
  client->automaticallySyncScene = true;
  ASSERT_TRUE(client->ConnectUsingSettings());
  ASSERT_TRUE(StepUntil([&] { return client->isConnectedAndReady(); }));
  ASSERT_TRUE(client->JoinRoom("Synced"));
  ASSERT_TRUE(StepUntil([&] { return client->inRoom(); }));

  // The object is sent right behind the scene change, without waiting, so it can reach the engine
  // while Arena is still loading.
  raw.Send(wire::LoadScene{"Arena"});
  wire::Instantiate m;
  // Here the raw peer made the room and is actor 1, which gives the id 1000001.
  m.viewId = 1 * 1000000 + 1;
  m.templateName = "TestCar";
  raw.Send(m);
  ASSERT_TRUE(StepUntil([&] { return world.engine().activeScene()->name() == "Arena"; }));
  ASSERT_TRUE(StepUntil([&] { return client->GetView(m.viewId) != nullptr; }));
  // Looks the view up again after two more frames: an object placed in the old scene would have
  // gone away with it.
  world.Step(2);
  NetworkView* view = client->GetView(m.viewId);
  ASSERT_NE(view, nullptr) << "the object made after the load is in the new scene";
  EXPECT_EQ(view->gameObject()->scene(), world.engine().activeScene());
  EXPECT_EQ(client->currentRoom()->sceneName(), "Arena");
}

TEST_F(NetworkObjectTest, LocalRunsTheServerInTheGameAndNetworkSessionsHoldRealTimePacing) {
  // Has to come before connecting, as it provides the server that the address local stands for.
  InstallInProcessRoomHost();
  // Overrides the address from SetUp, so the server started there takes no part in this test.
  client->settings().server = "local";
  EXPECT_FALSE(world.engine().realtimePacingHeld());
  ASSERT_TRUE(client->ConnectUsingSettings());
  // The hold is checked after a frame has run, both here and after the disconnect.
  world.Step();
  EXPECT_TRUE(world.engine().realtimePacingHeld());
  ASSERT_TRUE(StepUntil([&] { return client->isConnectedAndReady(); }));
  // A search limited to position 0 tests the prefix only, as the port is not known beforehand.
  EXPECT_EQ(client->serverAddress().rfind("127.0.0.1:", 0), 0u);
  ASSERT_TRUE(client->JoinRandomRoom());
  // The new server has no rooms, so the random join must fail; the answer shows that it handles
  // requests.
  ASSERT_TRUE(StepUntil([&] { return rec->Count("JoinRandomFailed"); }));
  ASSERT_TRUE(client->CreateRoom("Local"));
  ASSERT_TRUE(StepUntil([&] { return client->inRoom(); }));
  client->Disconnect();
  ASSERT_TRUE(StepUntil([&] { return client->state() == ClientState::Disconnected; }));
  world.Step();
  EXPECT_FALSE(world.engine().realtimePacingHeld());
  // Offline play is no network session.
  client->SetOfflineMode(true);
  world.Step();
  EXPECT_FALSE(world.engine().realtimePacingHeld());
  // The host was installed for the whole process and not for this fixture, so it is stopped here
  // before other tests run.
  StopLocalRoomHost();
}

}  // namespace
}  // namespace wv
