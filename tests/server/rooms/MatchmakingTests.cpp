// Matchmaking against a real server on 127.0.0.1: random join with filters
// and sizes, full, closed and hidden rooms, join-by-name failures, the room
// list, expected users.
#include <gtest/gtest.h>

#include <deque>

#include "server/rooms/RoomNet.h"
#include "support/RedisProcess.h"
#include "support/RoomRecorder.h"

namespace wv {
namespace {

using test::PumpUntil;

// Starts a real server per test and drives any number of room clients against it, each with a
// recorder of its callbacks. Requests are only sent by the calls; results show up while Pump
// services the clients, and are read from the client's state or the recorder. Two more tests stand
// outside the fixture: one connects to a port where nothing listens, the other speaks the wire
// protocol directly to try seat tickets.
class MatchmakingTest : public ::testing::Test {
 protected:
  void SetUp() override { server = test::StartServer(); }

  // A connected client with its recorder.
  struct Peer {
    // The recorder below is built on this client, so it comes second and is destroyed first.
    std::unique_ptr<RoomClient> client;
    std::unique_ptr<test::RoomRecorder> rec;
  };
  // Returns a peer that is already connected to the master. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  Peer& Add(const std::string& nick) {
    auto& p = peers.emplace_back();
    p.client = std::make_unique<RoomClient>(test::ClientSettings(server->address()));
    p.client->SetNickName(nick);
    // The user id is the nickname with a prefix; the expected-users test relies on it, as friend
    // becomes user-friend.
    p.client->SetUserId("user-" + nick);
    p.rec = std::make_unique<test::RoomRecorder>(*p.client);
    EXPECT_TRUE(p.client->ConnectUsingSettings());
    EXPECT_TRUE(Pump([&] { return p.client->state() == ClientState::ConnectedToMaster; })) << nick;
    return p;
  }
  // Services all peers added so far, not just the one waited for, since an outcome often needs the
  // others to take part. The list is built anew on each call and so includes late arrivals.
  bool Pump(const std::function<bool()>& done, double seconds = 5) {
    std::vector<RoomClient*> all;
    for (auto& p : peers) all.push_back(p.client.get());
    return PumpUntil(all, done, seconds);
  }
  // False means refused at once, failed by callback, or timed out. A CreateRoomFailed line left
  // from an earlier try ends the wait immediately, so clear the recorder before trying again with
  // the same peer.
  bool Create(Peer& p, const std::string& name, RoomOptions o = {}, std::vector<std::string> expected = {}) {
    if (!p.client->CreateRoom(name, o, expected)) return false;
    return Pump([&] { return p.client->inRoom() || p.rec->Count("CreateRoomFailed"); }) && p.client->inRoom();
  }
  // Waits for the outcome of a join; true when in a room.
  bool Joined(Peer& p) {
    // Failures are counted since the last Clear, so an old one would end this wait before the new
    // answer arrives. That is why tests clear the recorder between two joins of one peer.
    Pump([&] { return p.client->inRoom() || p.rec->Count("JoinRoomFailed") || p.rec->Count("JoinRandomFailed"); });
    return p.client->inRoom();
  }
  // Sets gameType and also names it for the lobby, which is what lets random joins filter on it
  // and the room list show it.
  static RoomOptions QuickMatch(int type, int max = 4) {
    RoomOptions o;
    o.maxPlayers = max;
    o.customRoomProperties.Set("gameType", type);
    o.customRoomPropertiesForLobby = {"gameType"};
    return o;
  }

  // Declared before the peers, so the clients are destroyed while the server still runs.
  std::unique_ptr<RoomServer> server;
  // A deque keeps references to its elements valid when more are added at the end; with a vector,
  // the Peer references that tests hold would dangle after the next Add.
  std::deque<Peer> peers;
};

TEST_F(MatchmakingTest, RandomJoinMatchesListedPropertiesAndSize) {
  Peer& a = Add("a");
  ASSERT_TRUE(Create(a, "Room 1001", QuickMatch(1)));
  // The whole list is compared, so an extra or repeated callback fails the test too.
  EXPECT_EQ(a.rec->lines, (std::vector<std::string>{"Connected", "ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
  Peer& b = Add("b");
  Peer& c = Add("c");
  Peer& d = Add("d");
  struct Case {
    Peer* who;
    PropertyTable filter;
    int size;
    bool joins;
  };
  // Refusals first, so the room still has seats for the last case.
  const Case cases[] = {
      {&b, {{"gameType", 2}}, 4, false},  // another game type
      {&c, {{"gameType", 1}}, 5, false},  // another size
      {&c, {{"level", 1}}, 0, false},     // a key the room does not list
      {&d, {{"gameType", 1}}, 4, true},
  };
  for (const Case& k : cases) {
    k.who->rec->Clear();
    // True only says that the request went out; whether a room was found is told by Joined.
    ASSERT_TRUE(k.who->client->JoinRandomRoom(k.filter, k.size));
    EXPECT_EQ(Joined(*k.who), k.joins) << test::PropsText(k.filter) << " size " << k.size;
    if (!k.joins) {
      EXPECT_EQ(k.who->rec->lastFailure, ErrorCode::NoMatchFound);
    }
  }
  EXPECT_EQ(d.client->currentRoom()->name(), "Room 1001");
  // The host hears of the new member over its own connection, possibly after the joiner is already
  // in, so this is waited for.
  ASSERT_TRUE(Pump([&] { return a.rec->Has("PlayerEntered 2"); }));
  // The refused tries of b and c used up no actor number: d is still 2. Its player number is 1,
  // one lower.
  EXPECT_EQ(d.client->localPlayer().actorNumber(), 2);
  EXPECT_EQ(d.client->localPlayer().playerNumber(), 1);
  EXPECT_EQ(d.client->masterClient().actorNumber(), 1);
  // Both see both, with the same nicknames.
  for (Peer* p : {&a, &d}) {
    auto list = p->client->playerList();
    // Both clients must give the same order, the creator first, whichever of them is the local
    // player.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].nickName(), "a");
    EXPECT_EQ(list[1].nickName(), "d");
  }
}

TEST_F(MatchmakingTest, FullClosedAndHiddenRoomsAreNotEntered) {
  Peer& a = Add("a");
  // Two seats, which a and b fill, so c finds the room full.
  ASSERT_TRUE(Create(a, "Small", QuickMatch(1, 2)));
  Peer& b = Add("b");
  ASSERT_TRUE(b.client->JoinRoom("Small"));
  ASSERT_TRUE(Joined(b));
  Peer& c = Add("c");
  ASSERT_TRUE(c.client->JoinRoom("Small"));
  EXPECT_FALSE(Joined(c));
  EXPECT_EQ(c.rec->lastFailure, ErrorCode::RoomFull);
  c.rec->Clear();
  // The room's game type fits, so being full is the only thing that keeps it from matching; a
  // random join then reports no match and not a full room.
  ASSERT_TRUE(c.client->JoinRandomRoom({{"gameType", 1}}, 0));
  EXPECT_FALSE(Joined(c));
  EXPECT_EQ(c.rec->lastFailure, ErrorCode::NoMatchFound);

  Peer& d = Add("d");
  ASSERT_TRUE(Create(d, "Closing", QuickMatch(1)));
  ASSERT_TRUE(d.client->currentRoom()->SetIsOpen(false));
  // Waits until the master's own copy shows the change, so that the joins below meet a closed
  // room.
  ASSERT_TRUE(Pump([&] { return !d.client->currentRoom()->isOpen(); }));
  Peer& e = Add("e");
  ASSERT_TRUE(Create(e, "Hidden", QuickMatch(1)));
  ASSERT_TRUE(e.client->currentRoom()->SetIsVisible(false));
  ASSERT_TRUE(Pump([&] { return !e.client->currentRoom()->isVisible(); }));
  // A room closed by its master is closed to joins by name too; a hidden one
  // only to random joins.
  c.rec->Clear();
  ASSERT_TRUE(c.client->JoinRoom("Closing"));
  EXPECT_FALSE(Joined(c));
  EXPECT_EQ(c.rec->lastFailure, ErrorCode::RoomClosed);
  c.rec->Clear();
  // Three rooms now have this game type, one full, one closed and one hidden, and none of them may
  // be picked.
  ASSERT_TRUE(c.client->JoinRandomRoom({{"gameType", 1}}, 0));
  EXPECT_FALSE(Joined(c));
  c.rec->Clear();
  ASSERT_TRUE(c.client->JoinRoom("Hidden"));
  EXPECT_TRUE(Joined(c));
  // A non-master cannot close the room.
  c.rec->Clear();
  // Returns true for a non-master as well: the refusal comes from the server afterwards.
  ASSERT_TRUE(c.client->currentRoom()->SetIsOpen(false));
  ASSERT_TRUE(Pump([&] { return c.rec->Count("Refused"); }));
  EXPECT_EQ(c.rec->lastRefusal, ErrorCode::NotMasterClient);
  EXPECT_TRUE(c.client->currentRoom()->isOpen());
}

TEST_F(MatchmakingTest, JoinAndCreateByNameFailures) {
  Peer& a = Add("a");
  ASSERT_TRUE(a.client->JoinRoom("Nowhere"));
  EXPECT_FALSE(Joined(a));
  EXPECT_EQ(a.rec->lastFailure, ErrorCode::RoomNotFound);
  EXPECT_EQ(a.client->state(), ClientState::ConnectedToMaster) << "a failed join leaves the client ready";
  // The same client goes on after its failed join, without reconnecting.
  ASSERT_TRUE(Create(a, "Taken"));
  Peer& b = Add("b");
  EXPECT_FALSE(Create(b, "Taken"));
  EXPECT_EQ(b.rec->lastFailure, ErrorCode::RoomNameTaken);
  // Bad names and unknown keys are refused before any room exists.
  b.rec->Clear();
  // The name is 65 characters long and otherwise plain.
  EXPECT_FALSE(Create(b, std::string(65, 'x')));
  EXPECT_EQ(b.rec->lastFailure, ErrorCode::InvalidRequest);
  RoomOptions bad;
  // Unlike gameType, this key is not one that a room may be created with.
  bad.customRoomProperties.Set("winner", 1);
  b.rec->Clear();
  EXPECT_FALSE(Create(b, "Keys", bad));
  EXPECT_EQ(b.rec->lastFailure, ErrorCode::UnknownKey);
  // After the last member leaves, the name is free again.
  ASSERT_TRUE(a.client->LeaveRoom());
  ASSERT_TRUE(Pump([&] { return a.rec->Has("LeftRoom") && a.client->state() == ClientState::ConnectedToMaster; }));
  b.rec->Clear();
  // It also shows that the three failed creations left this client able to make a room.
  EXPECT_TRUE(Create(b, "Taken"));
}

TEST_F(MatchmakingTest, ExpectedUsersHoldTheirSeats) {
  Peer& host = Add("host");
  // The host takes one of the two seats and the other is held for user-friend.
  ASSERT_TRUE(Create(host, "Friends", QuickMatch(1, 2), {"user-friend"}));
  Peer& stranger = Add("stranger");
  ASSERT_TRUE(stranger.client->JoinRoom("Friends"));
  EXPECT_FALSE(Joined(stranger));
  // Only one member is in the room, so the refusal names the reservation and not a full room.
  EXPECT_EQ(stranger.rec->lastFailure, ErrorCode::SeatReserved);
  Peer& friendPeer = Add("friend");
  ASSERT_TRUE(friendPeer.client->JoinRoom("Friends"));
  EXPECT_TRUE(Joined(friendPeer));
  // The entry stays in the list after the friend has taken the seat.
  EXPECT_EQ(friendPeer.client->currentRoom()->expectedUsers(), (std::vector<std::string>{"user-friend"}));
}

TEST_F(MatchmakingTest, TheLobbyListsOpenVisibleRoomsAndTheirChanges) {
  Peer& watcher = Add("watcher");
  ASSERT_TRUE(watcher.client->JoinLobby());
  ASSERT_TRUE(Pump([&] { return watcher.rec->Has("JoinedLobby") && watcher.rec->Count("RoomList"); }));
  // A bare line is a list without rooms: the lobby sends one even when there is nothing to show.
  EXPECT_EQ(watcher.rec->With("RoomList"), (std::vector<std::string>{"RoomList"}));
  Peer& a = Add("a");
  ASSERT_TRUE(Create(a, "Listed", QuickMatch(1)));
  // The numbers are members and seats, so the creator alone gives 1/4.
  ASSERT_TRUE(Pump([&] { return watcher.rec->Has("RoomList Listed(1/4)"); }));
  ASSERT_EQ(watcher.client->cachedRoomList().size(), 1u);
  EXPECT_EQ(watcher.client->cachedRoomList()[0].customProperties.GetInt("gameType"), 1);
  Peer& b = Add("b");
  ASSERT_TRUE(b.client->JoinRoom("Listed"));
  ASSERT_TRUE(Joined(b));
  ASSERT_TRUE(Pump([&] { return watcher.rec->Has("RoomList Listed(2/4)"); }));
  // Closing takes it off the list.
  ASSERT_TRUE(a.client->currentRoom()->SetIsOpen(false));
  // A room leaves the list as an update marked removed, which still carries its last count.
  ASSERT_TRUE(Pump([&] { return watcher.rec->Has("RoomList Listed(2/4,removed)"); }));
  EXPECT_TRUE(watcher.client->cachedRoomList().empty());
  // A client in the lobby can still matchmake.
  Peer& c = Add("c");
  ASSERT_TRUE(Create(c, "Other"));
  ASSERT_TRUE(watcher.client->JoinRoom("Other"));
  EXPECT_TRUE(Joined(watcher));
  // Entering a room ends the stay in the lobby.
  EXPECT_FALSE(watcher.client->inLobby());
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST(ConnectionTest, AServerThatIsNotThereFailsTheConnectionWithoutWaitingForTheTimeout) {
  RoomClientSettings s = test::ClientSettings("127.0.0.1:" + std::to_string(test::FreeUdpPort()));
  // The wait below is only five seconds, so it can't be this timeout that ends the attempt.
  s.timeoutSeconds = 30;
  RoomClient client(s);
  test::RoomRecorder rec(client);
  ASSERT_TRUE(client.ConnectUsingSettings());
  ASSERT_TRUE(test::PumpUntil({&client}, [&] { return client.state() == ClientState::Disconnected; }, 5));
  EXPECT_EQ(rec.lastCause, DisconnectCause::ExceptionOnConnect);
  // An address without a port fails at once; the cause is there without any pumping.
  EXPECT_FALSE(client.ConnectToServer("no port"));
  EXPECT_EQ(client.disconnectCause(), DisconnectCause::InvalidAddress);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST(SeatTicketTest, AGameServerAdmitsOnlyTheHolderOfAReservedSeat) {
  auto server = test::StartServer();
  // No ticket, a made-up one, and a real one presented by someone else.
  test::RawPeer none, forged, holder, thief;
  // Goes straight to the game role without having asked the lobby for a seat.
  ASSERT_TRUE(none.Hello(server->address(), wire::Role::Game, "user-none"));
  ASSERT_TRUE(none.Until([&] { return none.Find<wire::OpFailed>() != nullptr; }));
  EXPECT_EQ(none.Find<wire::OpFailed>()->code, ErrorCode::TicketInvalid);
  ASSERT_TRUE(forged.Hello(server->address(), wire::Role::Game, "user-forged", std::string(32, 'a')));
  ASSERT_TRUE(forged.Until([&] { return forged.Find<wire::OpFailed>() != nullptr; }));
  EXPECT_EQ(forged.Find<wire::OpFailed>()->code, ErrorCode::TicketInvalid);

  ASSERT_TRUE(holder.Hello(server->address(), wire::Role::Lobby, "user-holder"));
  // Asking the lobby for a room yields only a ticket; the room is made when the ticket is used to
  // enter.
  wire::CreateRoom create;
  create.name = "Held";
  holder.Send(create);
  ASSERT_TRUE(holder.Until([&] { return holder.Find<wire::SeatTicket>() != nullptr; }));
  std::string ticket = holder.Find<wire::SeatTicket>()->ticket;
  // The ticket is real, but it was issued to user-holder and is shown here under another user id.
  ASSERT_TRUE(thief.Hello(server->address(), wire::Role::Game, "user-thief", ticket));
  ASSERT_TRUE(thief.Until([&] { return thief.Find<wire::OpFailed>() != nullptr; }));
  EXPECT_EQ(thief.Find<wire::OpFailed>()->code, ErrorCode::TicketInvalid);
  EXPECT_EQ(thief.Find<wire::Joined>(), nullptr);
  // A ticket is good once: the thief used it up, so the room was never made.
  holder.Send(wire::EnterRoom{ticket});
  ASSERT_TRUE(holder.Until([&] { return holder.Find<wire::OpFailed>() != nullptr; }));
  EXPECT_EQ(holder.Find<wire::Joined>(), nullptr);
  // Four refusals were caused here: no ticket, the made-up one, the thief's, and the holder's
  // used-up one.
  EXPECT_GE(server->metrics().refusalCount(ErrorCode::TicketInvalid), 4u);
}

}  // namespace
}  // namespace wv
