// Inside a room on a real server: the master and its switch, property
// notices (server order, the writer's own change, unchanged values), every
// authority refusal, relays with stamped senders, late joiners' objects,
// broken and flooding clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "rooms/ScoreUtility.h"
#include "server/rooms/RoomNet.h"
#include "support/RedisProcess.h"
#include "support/RoomRecorder.h"

namespace wv {
namespace {

using test::PumpUntil;

class RoomAuthorityTest : public ::testing::Test {
 protected:
  void SetUp() override { server = test::StartServer(); }

  struct Peer {
    std::unique_ptr<RoomClient> client;
    std::unique_ptr<test::RoomRecorder> rec;
  };
  std::vector<RoomClient*> all() {
    std::vector<RoomClient*> v;
    for (auto& p : peers) v.push_back(p.client.get());
    return v;
  }
  bool Pump(const std::function<bool()>& done, double seconds = 5) { return PumpUntil(all(), done, seconds); }
  // n clients in room "R", actor numbers 1..n in order; recorders cleared.
  void Room(int n, int maxPlayers = 4) {
    for (int i = 0; i < n; ++i) {
      auto& p = peers.emplace_back();
      p.client = std::make_unique<RoomClient>(test::ClientSettings(server->address()));
      p.client->SetNickName("p" + std::to_string(i + 1));
      p.client->SetUserId("user-" + std::to_string(i + 1));
      p.rec = std::make_unique<test::RoomRecorder>(*p.client);
      ASSERT_TRUE(p.client->ConnectUsingSettings());
      ASSERT_TRUE(Pump([&] { return p.client->state() == ClientState::ConnectedToMaster; }));
      RoomOptions o;
      o.maxPlayers = maxPlayers;
      ASSERT_TRUE(i == 0 ? p.client->CreateRoom("R", o) : p.client->JoinRoom("R"));
      ASSERT_TRUE(Pump([&] { return p.client->inRoom(); }));
    }
    ASSERT_TRUE(Pump([&] {
      for (auto& p : peers)
        if (p.client->currentRoom()->playerCount() != n) return false;
      return true;
    }));
    for (auto& p : peers) p.rec->Clear();
  }
  RoomClient& c(int i) { return *peers[i].client; }
  test::RoomRecorder& r(int i) { return *peers[i].rec; }

  std::unique_ptr<RoomServer> server;
  std::deque<Peer> peers;
};

TEST_F(RoomAuthorityTest, TheLowestActorBecomesMasterWhenTheMasterLeaves) {
  Room(3);
  EXPECT_TRUE(c(0).isMasterClient());
  ASSERT_TRUE(c(0).LeaveRoom());
  ASSERT_TRUE(Pump([&] { return r(1).Has("MasterSwitched 2") && r(2).Has("MasterSwitched 2"); }));
  EXPECT_EQ(r(2).lines, (std::vector<std::string>{"PlayerLeft 1", "MasterSwitched 2"}));
  EXPECT_TRUE(c(1).isMasterClient());
  EXPECT_TRUE(c(1).localPlayer().isMasterClient());
  // The master can hand the role on; others cannot take it.
  ASSERT_TRUE(c(2).SetMasterClient(c(2).localPlayer()));
  ASSERT_TRUE(Pump([&] { return r(2).Count("Refused"); }));
  EXPECT_EQ(r(2).lastRefusal, ErrorCode::NotMasterClient);
  ASSERT_TRUE(c(1).SetMasterClient(c(1).GetPlayer(3)));
  ASSERT_TRUE(Pump([&] { return r(1).Has("MasterSwitched 3") && r(2).Has("MasterSwitched 3"); }));
  EXPECT_TRUE(c(2).isMasterClient());
  // A master that drops without leaving is replaced the same way.
  peers[2].rec.reset();  // it refers to the client
  peers[2].client.reset();
  ASSERT_TRUE(PumpUntil({&c(1)}, [&] { return r(1).Has("MasterSwitched 2"); }, 8));
}

TEST_F(RoomAuthorityTest, PropertyNoticesComeInServerOrderToEveryoneWithOnlyChangedKeys) {
  Room(3);
  RoomPlayer p1 = c(0).localPlayer();
  ASSERT_TRUE(p1.SetCustomProperties({{"IsPlayerReady", false}, {"PlayerCountry", "FR"}}));
  ASSERT_TRUE(c(1).localPlayer().SetCustomProperties({{"IsPlayerReady", true}}));
  ASSERT_TRUE(p1.SetCustomProperties({{"IsPlayerReady", true}, {"PlayerCountry", "FR"}}));
  ASSERT_TRUE(p1.SetCustomProperties({{"PlayerCountry", "FR"}}));  // unchanged: no notice
  ASSERT_TRUE(c(0).SetRoomProperties({{"StartTime", 42.25}}));
  ASSERT_TRUE(Pump([&] {
    for (auto& p : peers)
      if (p.rec->Count("PlayerProps") < 3 || p.rec->Count("RoomProps") < 1) return false;
    return true;
  }));
  test::PumpFor(all(), 0.1);
  // Every peer, the writers included, heard the same notices in the same order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r(i).lines, r(0).lines) << "peer " << i;
  auto notices = r(0).lines;
  ASSERT_EQ(notices.size(), 4u);
  // Player 2's change may reach the server before or after player 1's (they are
  // other connections), but player 1's own writes keep the order it sent them in.
  std::vector<std::string> mine;
  for (auto& l : notices)
    if (l.rfind("PlayerProps 1", 0) == 0 || l.rfind("RoomProps", 0) == 0) mine.push_back(l);
  EXPECT_EQ(mine, (std::vector<std::string>{R"(PlayerProps 1 {"IsPlayerReady":false,"PlayerCountry":"FR"})",
                                            R"(PlayerProps 1 {"IsPlayerReady":true})",
                                            R"(RoomProps {"StartTime":42.25})"}));
  EXPECT_EQ(std::count(notices.begin(), notices.end(), R"(PlayerProps 2 {"IsPlayerReady":true})"), 1);
  EXPECT_TRUE(c(2).GetPlayer(1).customProperties().GetBool("IsPlayerReady"));
  EXPECT_EQ(c(2).GetPlayer(1).customProperties().GetString("PlayerCountry"), "FR");
}

TEST_F(RoomAuthorityTest, EachAuthorityRuleRefusesAndCountsAndNobodyElseHears) {
  Room(2);
  RoomPlayer other = c(1).GetPlayer(1);  // player 2's view of player 1
  struct Case {
    const char* what;
    std::function<bool()> send;
    ErrorCode cause;
  };
  const Case cases[] = {
      {"another player's key", [&] { return other.SetCustomProperties({{"IsPlayerReady", true}}); },
       ErrorCode::NotOwner},
      {"score written directly", [&] { return c(1).localPlayer().SetCustomProperties({{"score", 100}}); },
       ErrorCode::ScoreDirect},
      {"a master-only room key by a non-master", [&] { return c(1).SetRoomProperties({{"gameOver", true}}); },
       ErrorCode::NotMasterClient},
      {"an unknown key", [&] { return c(1).localPlayer().SetCustomProperties({{"godMode", true}}); },
       ErrorCode::UnknownKey},
      {"a wrong type", [&] { return c(1).localPlayer().SetCustomProperties({{"PlayerAwatar", "3"}}); },
       ErrorCode::WrongType},
      {"an oversize score add", [&] { return c(1).AddScore(other, 1000000); }, ErrorCode::WrongType},
  };
  for (const Case& k : cases) {
    r(0).Clear();
    r(1).Clear();
    uint64_t before = server->metrics().refusalCount(k.cause);
    ASSERT_TRUE(k.send()) << k.what;
    ASSERT_TRUE(Pump([&] { return r(1).Count("Refused"); })) << k.what;
    EXPECT_EQ(r(1).lines, (std::vector<std::string>{std::string("Refused ") + ErrorCodeName(k.cause)})) << k.what;
    test::PumpFor(all(), 0.05);
    EXPECT_TRUE(r(0).lines.empty()) << k.what;
    EXPECT_EQ(server->metrics().refusalCount(k.cause), before + 1) << k.what;
  }
  EXPECT_FALSE(c(0).localPlayer().customProperties().Has("IsPlayerReady"));
  EXPECT_EQ(ScoreUtility::GetScore(c(0).localPlayer()), 0);
}

TEST_F(RoomAuthorityTest, ScoreAddsFromEveryPeerForOneEventCountOnce) {
  Room(3);
  // All three peers report the same kill by player 2.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ScoreUtility::AddScore(c(i).GetPlayer(2), 100));
  ASSERT_TRUE(Pump([&] { return ScoreUtility::GetScore(c(0).GetPlayer(2)) == 100; }));
  test::PumpFor(all(), 0.1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ScoreUtility::GetScore(c(i).GetPlayer(2)), 100) << i;
  EXPECT_EQ(r(0).Count("PlayerProps 2"), 1u);
  EXPECT_EQ(server->metrics().staleScoreAdds.load(), 2u);
  // The next kill, seen from the new value, adds again.
  for (int i = 0; i < 3; ++i) ScoreUtility::AddScore(c(i).GetPlayer(2), 100);
  ASSERT_TRUE(Pump([&] { return ScoreUtility::GetScore(c(2).GetPlayer(2)) == 200; }));
  // A player resets its own score, and only its own.
  ASSERT_TRUE(ScoreUtility::SetScore(c(1).localPlayer(), 0));
  ASSERT_TRUE(Pump([&] { return ScoreUtility::GetScore(c(0).GetPlayer(2)) == 0; }));
}

TEST_F(RoomAuthorityTest, RelaysStampTheSenderAndRefuseForgedOnes) {
  Room(2);
  test::RawPeer raw;
  // The raw peer joins the room through a seat ticket like anyone.
  ASSERT_TRUE(raw.Hello(server->address(), wire::Role::Lobby, "user-raw"));
  raw.Send(wire::JoinRoom{"R"});
  ASSERT_TRUE(raw.Until([&] { return raw.Find<wire::SeatTicket>(); }));
  raw.Send(wire::EnterRoom{raw.Find<wire::SeatTicket>()->ticket});
  ASSERT_TRUE(raw.Until([&] { return raw.Find<wire::Joined>(); }));
  int rawActor = raw.Find<wire::Joined>()->localActor;
  EXPECT_EQ(rawActor, 3);

  std::vector<std::string> events;
  c(0).SetEventHandler([&](int sender, uint8_t code, std::span<const uint8_t> data, double) {
    events.push_back(std::to_string(sender) + ":" + std::to_string(code) + ":" + std::to_string(data.size()));
  });
  // A call through a scene view (ids below 1000 belong to the room's scene).
  raw.Send(wire::Rpc{0, 7, RpcTarget::Others, "Hit", {Value(5.0)}});
  raw.Send(wire::Rpc{1, 7, RpcTarget::Others, "Hit", {Value(5.0)}});  // claims to be player 1
  raw.Send(wire::RaiseEvent{9, RpcTarget::Others, true, {1, 2, 3}});
  ASSERT_TRUE(raw.Until([&] { return raw.Find<wire::Refusal>(); }));
  EXPECT_EQ(raw.Find<wire::Refusal>()->cause, ErrorCode::ForgedSender);
  ASSERT_TRUE(Pump([&] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"3:9:3"}));
  EXPECT_EQ(server->metrics().refusalCount(ErrorCode::ForgedSender), 1u);

  // States and objects in someone else's name are refused too.
  raw.Send(wire::State{1 * 1000000 + 1, 1, {1, 2}}, false);
  wire::Instantiate fake;
  fake.viewId = 1 * 1000000 + 5;  // player 1's id range
  fake.templateName = "TestCar";
  raw.Send(fake);
  ASSERT_TRUE(raw.Until([&] { return raw.All<wire::Refusal>().size() >= 3; }));
  auto refusals = raw.All<wire::Refusal>();
  EXPECT_EQ(refusals[1].cause, ErrorCode::NotOwner);
  EXPECT_EQ(refusals[2].cause, ErrorCode::NotOwner);
}

TEST_F(RoomAuthorityTest, LateJoinersReceiveTheRoomsObjectsAndOnlyTheOwnerDestroys) {
  Room(1);
  test::RawPeer owner;
  ASSERT_TRUE(owner.Hello(server->address(), wire::Role::Lobby, "user-owner"));
  owner.Send(wire::JoinRoom{"R"});
  ASSERT_TRUE(owner.Until([&] { return owner.Find<wire::SeatTicket>(); }));
  owner.Send(wire::EnterRoom{owner.Find<wire::SeatTicket>()->ticket});
  ASSERT_TRUE(owner.Until([&] { return owner.Find<wire::Joined>(); }));
  int actor = owner.Find<wire::Joined>()->localActor;
  for (int n = 1; n <= 3; ++n) {
    wire::Instantiate m;
    m.viewId = actor * 1000000 + n;
    m.templateName = "cars/Car" + std::to_string(n);
    m.position = Vector3(static_cast<float>(n), 0, 0);
    owner.Send(m);
  }
  owner.Send(wire::Destroy{actor * 1000000 + 2});
  // Player 1 (the master) may not destroy a player's object.
  test::RawPeer late;
  ASSERT_TRUE(late.Hello(server->address(), wire::Role::Lobby, "user-late"));
  late.Send(wire::JoinRoom{"R"});
  ASSERT_TRUE(late.Until([&] { return late.Find<wire::SeatTicket>(); }));
  owner.Service();
  late.Send(wire::EnterRoom{late.Find<wire::SeatTicket>()->ticket});
  ASSERT_TRUE(late.Until([&] { return late.All<wire::Instantiated>().size() == 2; }));
  auto objects = late.All<wire::Instantiated>();
  EXPECT_EQ(objects[0].templateName, "cars/Car1");
  EXPECT_EQ(objects[1].templateName, "cars/Car3");
  EXPECT_EQ(objects[1].owner, actor);
  EXPECT_EQ(objects[1].position.x, 3.0f);
  late.Send(wire::Destroy{actor * 1000000 + 3});
  ASSERT_TRUE(late.Until([&] { return late.Find<wire::Refusal>(); }));
  EXPECT_EQ(late.Find<wire::Refusal>()->cause, ErrorCode::NotOwner);
  // When the owner leaves, its objects go with it, for everyone.
  owner.Send(wire::LeaveRoom{});
  ASSERT_TRUE(late.Until([&] { return late.Find<wire::Destroyed>(); }));
  EXPECT_EQ(late.Find<wire::Destroyed>()->viewId, actor * 1000000 + 1);
}

TEST_F(RoomAuthorityTest, BrokenMessagesAreRefusedAndRepeatOffendersDropped) {
  Room(1);
  test::RawPeer bad;
  ASSERT_TRUE(bad.Hello(server->address(), wire::Role::Lobby, "user-bad"));
  uint64_t before = server->metrics().refusalCount(ErrorCode::BadMessage);
  const std::vector<std::vector<uint8_t>> broken = {
      {},                                   // empty
      {200},                                // unknown type
      {static_cast<uint8_t>(wire::MsgType::JoinRoom), 0x7f},  // a name longer than the message
      {static_cast<uint8_t>(wire::MsgType::Ping), 0, 0, 0, 0, 0, 0, 0xf8, 0x7f},  // NaN time
      {static_cast<uint8_t>(wire::MsgType::LeaveLobby), 1},  // bytes left over
  };
  for (auto& b : broken) bad.SendBytes(b);
  ASSERT_TRUE(bad.Until([&] { return bad.All<wire::Refusal>().size() >= broken.size() - 1; }));
  EXPECT_GE(server->metrics().refusalCount(ErrorCode::BadMessage), before + broken.size() - 1);
  // A client that keeps sending them is dropped.
  for (int i = 0; i < 60; ++i) bad.SendBytes(std::vector<uint8_t>{200});
  ASSERT_TRUE(bad.Until([&] { return bad.disconnected; }, 5));
  EXPECT_EQ(bad.disconnectData, static_cast<uint32_t>(DisconnectCause::Kicked));
  EXPECT_EQ(server->metrics().kicked.load(), 1u);
  // The room's real member was not disturbed.
  EXPECT_TRUE(c(0).inRoom());
}

TEST_F(RoomAuthorityTest, ANewConnectionFromACrashedClientsPortReplacesItAtOnce) {
  RoomServerConfig cfg = test::LoopbackConfig();
  cfg.clientTimeoutSeconds = 30;  // the old connection would linger that long otherwise
  server = test::StartServer(cfg);
  Room(1);
  uint16_t port = static_cast<uint16_t>(test::FreeUdpPort());
  auto join = [&](test::RawPeer& p, const std::string& user) {
    p.localPort = port;
    ASSERT_TRUE(p.Hello(server->address(), wire::Role::Lobby, user));
    p.Send(wire::JoinRoom{"R"});
    ASSERT_TRUE(p.Until([&] { return p.Find<wire::SeatTicket>() != nullptr; }));
    p.Send(wire::EnterRoom{p.Find<wire::SeatTicket>()->ticket});
    ASSERT_TRUE(p.Until([&] { return p.Find<wire::Joined>() != nullptr; }));
  };
  test::RawPeer crashed;
  join(crashed, "user-crashed");
  ASSERT_TRUE(Pump([&] { return r(0).Has("PlayerEntered 2"); }));
  crashed.Crash();
  // The operating system hands the port to a new client.
  test::RawPeer fresh;
  join(fresh, "user-fresh");
  ASSERT_TRUE(Pump([&] { return r(0).Has("PlayerLeft 2") && r(0).Has("PlayerEntered 3"); }, 3));
  // The newcomer hears only its own room's life: nothing meant for the old connection.
  for (auto& m : fresh.received) EXPECT_FALSE(std::holds_alternative<wire::PlayerLeft>(m));
  EXPECT_EQ(fresh.Find<wire::Joined>()->localActor, 3);
}

TEST_F(RoomAuthorityTest, AFloodIsCutAndCounted) {
  RoomServerConfig cfg = test::LoopbackConfig();
  cfg.messagesPerSecond = 50;
  cfg.messageBurst = 50;
  cfg.offenceLimit = 1000;
  auto slow = test::StartServer(cfg);
  test::RawPeer flood;
  ASSERT_TRUE(flood.Hello(slow->address(), wire::Role::Lobby, "user-flood"));
  for (int i = 0; i < 300; ++i) flood.Send(wire::Ping{static_cast<double>(i)});
  ASSERT_TRUE(flood.Until([&] { return flood.All<wire::Pong>().size() >= 40 && flood.Find<wire::Refusal>(); }));
  flood.Until([] { return false; }, 0.2);
  EXPECT_LT(flood.All<wire::Pong>().size(), 80u) << "only the burst and its refill were served";
  EXPECT_GT(slow->metrics().refusalCount(ErrorCode::Flood), 200u);
  EXPECT_EQ(flood.Find<wire::Refusal>()->cause, ErrorCode::Flood);
}

}  // namespace
}  // namespace wv
