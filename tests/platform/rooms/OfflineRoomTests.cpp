// The offline simulation behind the room client: the same notices as a
// server gives, on the next frame; the same authority rules.
#include <gtest/gtest.h>

#include "platform/rooms/RoomsTestKit.h"
#include "rooms/CountdownTimer.h"
#include "rooms/NetworkView.h"
#include "rooms/PlayerNumbering.h"
#include "rooms/RoomService.h"
#include "rooms/ScoreUtility.h"
#include "support/RoomRecorder.h"
#include "support/TestWorld.h"
#include "ui/Text.h"

namespace wv {
namespace {

// Each test runs the same loop: ask something of the client, call world.Step() so the client is
// serviced, then compare the text lines the recorder kept. Assertions placed before the step check
// what a request does on its own, and those after it check what the notices changed. The recorder
// is declared last and so destroyed first, before the world whose client it was built on.
class OfflineRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterRoomTestTypes();
    test::AddTestCarTemplate();
    world.Load(R"({"objects": []})");
    service = InstallRoomService(world.engine());
    client = &service->client();
    client->SetNickName("Ada");
    client->SetUserId("user-ada");
    // Made before any test connects, so the first "Connected" line is caught too.
    recorder = std::make_unique<test::RoomRecorder>(*client);
  }
  // Offline mode, then a random join; leaves the recorder clear.
  void EnterRoom() {
    // The join depends on offline mode, which leaves the client ready for matchmaking without a
    // step in between.
    client->SetOfflineMode(true);
    ASSERT_TRUE(client->JoinRandomRoom({{"gameType", 1}}, 4));
    world.Step();
    ASSERT_TRUE(client->inRoom());
    // Drops the four connect and join lines, so a test can compare the whole list with just the
    // notices it caused.
    recorder->Clear();
  }

  test::TestWorld world;
  RoomService* service = nullptr;
  RoomClient* client = nullptr;
  std::unique_ptr<test::RoomRecorder> recorder;
};

TEST_F(OfflineRoomTest, ConnectsAtOnceAndJoinsARoomOfItsOwnOnTheNextFrame) {
  client->SetOfflineMode(true);
  // Ready at once, so a caller can go on matchmaking in the same frame...
  EXPECT_EQ(client->state(), ClientState::ConnectedToMaster);
  EXPECT_TRUE(client->isConnectedAndReady());
  EXPECT_TRUE(client->isConnectedToMaster());
  ASSERT_TRUE(client->JoinRandomRoom({{"gameType", 1}}, 4));
  // ...but notices only arrive when the client is serviced.
  EXPECT_TRUE(recorder->lines.empty());
  // The refusal is the false return value alone. The exact list below would show a second
  // CreatedRoom and JoinedRoom pair if this call had been queued as well.
  EXPECT_FALSE(client->JoinRandomRoom({{"gameType", 1}}, 4)) << "a second join while one is under way";

  world.Step();
  EXPECT_EQ(recorder->lines,
            (std::vector<std::string>{"Connected", "ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
  ASSERT_TRUE(client->inRoom());
  const Room* room = client->currentRoom();
  EXPECT_EQ(room->playerCount(), 1);
  EXPECT_EQ(room->maxPlayers(), 4);
  EXPECT_EQ(room->customProperties().GetInt("gameType"), 1);
  RoomPlayer me = client->localPlayer();
  EXPECT_TRUE(me.isLocal());
  EXPECT_TRUE(me.isMasterClient());
  EXPECT_EQ(me.actorNumber(), 1);
  EXPECT_EQ(me.nickName(), "Ada");
  // Player numbers count from 0 while actor numbers count from 1, so actor 1 is player 0 here.
  EXPECT_EQ(PlayerNumbering::GetPlayerNumber(me), 0);
  EXPECT_EQ(ScoreUtility::GetScore(me), 0);
  EXPECT_TRUE(me.customProperties().Has("score")) << "the score exists from the start";
}

TEST_F(OfflineRoomTest, PropertyChangesAnnounceOnlyChangedKeysToTheWriter) {
  EnterRoom();
  // This handle is taken once and read again after later steps. It shows the properties as they
  // are at the time of reading, not as they were when it was fetched.
  RoomPlayer me = client->localPlayer();
  ASSERT_TRUE(me.SetCustomProperties({{"IsPlayerReady", false}, {"PlayerCountry", "DE"}, {"PlayerAwatar", 3}}));
  EXPECT_FALSE(me.customProperties().Has("IsPlayerReady")) << "the cache follows the notice, not the request";
  world.Step();
  // Only IsPlayerReady differs from the cache, so PlayerCountry is left out of the notice. The
  // write after it changes nothing and gives no notice: three writes, two PlayerProps lines.
  ASSERT_TRUE(me.SetCustomProperties({{"IsPlayerReady", true}, {"PlayerCountry", "DE"}}));
  ASSERT_TRUE(me.SetCustomProperties({{"PlayerCountry", "DE"}}));  // no change at all
  world.Step();
  EXPECT_EQ(recorder->With("PlayerProps"),
            (std::vector<std::string>{R"(PlayerProps 1 {"IsPlayerReady":false,"PlayerCountry":"DE","PlayerAwatar":3})",
                                      R"(PlayerProps 1 {"IsPlayerReady":true})"}));
  EXPECT_TRUE(me.customProperties().GetBool("IsPlayerReady"));

  // Both keys are new and were sent in one request, so they arrive together in one notice.
  ASSERT_TRUE(client->SetRoomProperties({{"StartTime", 12.5}, {"gameOver", false}}));
  world.Step();
  EXPECT_EQ(recorder->With("RoomProps"), (std::vector<std::string>{R"(RoomProps {"StartTime":12.5,"gameOver":false})"}));
}

TEST_F(OfflineRoomTest, RefusesWhatTheRulesRefuse) {
  EnterRoom();
  RoomPlayer me = client->localPlayer();
  struct Case {
    const char* what;
    // Chooses the route: true writes to the room through the client, false writes to the local
    // player.
    bool room;
    PropertyTable change;
    ErrorCode cause;
  };
  const Case cases[] = {
      {"unknown player key", false, {{"Cheat", true}}, ErrorCode::UnknownKey},
      {"ready as a number", false, {{"IsPlayerReady", 1}}, ErrorCode::WrongType},
      {"avatar out of range", false, {{"PlayerAwatar", 8}}, ErrorCode::WrongType},
      {"unknown country", false, {{"PlayerCountry", "XX"}}, ErrorCode::WrongType},
      {"score written directly", false, {{"score", 100}}, ErrorCode::ScoreDirect},
      {"start time not finite", true, {{"StartTime", std::numeric_limits<double>::infinity()}}, ErrorCode::WrongType},
      {"unknown room key", true, {{"winner", 1}}, ErrorCode::UnknownKey},
  };
  for (const Case& c : cases) {
    recorder->Clear();
    // A request that breaks the rules still returns true. The refusal comes as a notice on the
    // next step, so the return value says only that the request was taken.
    ASSERT_TRUE(c.room ? client->SetRoomProperties(c.change) : me.SetCustomProperties(c.change)) << c.what;
    world.Step();
    // Comparing the whole list also proves that no property notice came along with the refusal.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{std::string("Refused ") + ErrorCodeName(c.cause)}))
        << c.what;
  }
  // A refused change is refused whole: its valid keys do not apply either.
  recorder->Clear();
  me.SetCustomProperties({{"IsPlayerReady", true}, {"Cheat", 1}});
  world.Step();
  // No earlier case managed to set IsPlayerReady, so finding it here could only mean that this
  // mixed change was applied in part.
  EXPECT_FALSE(me.customProperties().Has("IsPlayerReady"));
}

TEST_F(OfflineRoomTest, ScoreGoesThroughAddsAndResets) {
  EnterRoom();
  RoomPlayer me = client->localPlayer();
  ASSERT_TRUE(ScoreUtility::AddScore(me, 100));
  world.Step();
  EXPECT_EQ(ScoreUtility::GetScore(me), 100);
  // Adds are relative and may be negative: 100 - 15 = 85. Each add has its own step, so the three
  // score changes give three notices.
  ASSERT_TRUE(ScoreUtility::AddScore(me, -15));
  world.Step();
  EXPECT_EQ(ScoreUtility::GetScore(me), 85);
  ASSERT_TRUE(ScoreUtility::SetScore(me, 0));
  world.Step();
  EXPECT_EQ(ScoreUtility::GetScore(me), 0);
  EXPECT_EQ(recorder->With("PlayerProps").size(), 3u);
  // A bot's record keeps its own score, with no notice.
  RoomPlayer bot = RoomPlayer::MakeLocal("Bot", 2);
  // There is no world.Step() here: the bot's score changes at once, to 100 and then 85, without a
  // round through the client.
  ScoreUtility::AddScore(bot, 100);
  ScoreUtility::AddScore(bot, -15);
  EXPECT_EQ(ScoreUtility::GetScore(bot), 85);
  // The bot carries actor number 2 but never joined, so looking up 2 in the room must not find it.
  EXPECT_NE(bot, client->GetPlayer(2));
}

TEST_F(OfflineRoomTest, LeavingAndDisconnecting) {
  EnterRoom();
  ASSERT_TRUE(client->LeaveRoom());
  world.Step();
  // Leaving goes back to the master state rather than disconnecting, which is why the next join
  // needs no new connection.
  EXPECT_EQ(recorder->lines, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
  EXPECT_FALSE(client->inRoom());
  // Join by name also enters a room of one's own offline.
  ASSERT_TRUE(client->JoinRoom("Room 1234"));
  world.Step();
  ASSERT_TRUE(client->inRoom());
  EXPECT_EQ(client->currentRoom()->name(), "Room 1234");
  recorder->Clear();
  client->Disconnect();
  // Unlike LeaveRoom, Disconnect delivers its notices inside the call, so no step comes before
  // this check.
  EXPECT_EQ(recorder->lines, (std::vector<std::string>{"LeftRoom", "Disconnected DisconnectByClient"}));
  EXPECT_EQ(client->state(), ClientState::Disconnected);
  EXPECT_FALSE(client->ConnectUsingSettings()) << "no connecting while offline mode is on";
  client->SetOfflineMode(false);
  EXPECT_FALSE(client->offlineMode());
}

TEST_F(OfflineRoomTest, NetworkedObjectsAndCallsRunLocally) {
  EnterRoom();
  SceneObject* car = client->Instantiate("TestCar", Vector3(1, 2, 3), Quaternion::identity());
  ASSERT_NE(car, nullptr) << (world.log().entries().empty() ? "" : world.log().entries().back().text);
  auto* view = car->GetComponent<NetworkView>();
  auto* probe = car->GetComponent<test::RpcProbe>();
  ASSERT_NE(view, nullptr);
  // The id is the owner's actor number times 1000000 plus a running number: actor 1 with its first
  // view gives 1000001, the value looked up again at the end.
  EXPECT_EQ(view->viewId(), 1 * 1000000 + 1);
  EXPECT_TRUE(view->isMine());
  EXPECT_EQ(view->owner(), client->localPlayer());
  EXPECT_EQ(client->GetView(view->viewId()), view);

  RoomPlayer me = client->localPlayer();
  // All: at once; AllViaServer: on the next frame; Others: nobody here.
  view->RPC("Hit", RpcTarget::All, 50.0f, me);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 50 by 1 from 1"}));
  view->RPC("Say", RpcTarget::AllViaServer, std::string("hello"));
  view->RPC("Ping", RpcTarget::Others);
  // Still one call: neither Say nor Ping has run yet. After the step Say appears, while Ping stays
  // absent because Others leaves out the caller, who is alone in the room.
  EXPECT_EQ(probe->calls.size(), 1u);
  world.Step();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 50 by 1 from 1", "Say hello"}));

  EXPECT_TRUE(client->Destroy(car));
  world.Step();
  EXPECT_EQ(client->GetView(1000001), nullptr);
}

TEST_F(OfflineRoomTest, FriendLookupsFindNobodyOffline) {
  client->SetOfflineMode(true);
  // Needs offline mode but no room. The answer comes with the next step and holds an entry for
  // each id asked about, marked offline, rather than an empty list.
  ASSERT_TRUE(client->FindFriends({"friend-1", "friend-2"}));
  world.Step();
  ASSERT_EQ(recorder->lastFriends.size(), 2u);
  EXPECT_EQ(recorder->lastFriends[0].userId, "friend-1");
  EXPECT_FALSE(recorder->lastFriends[0].isOnline);
}

}  // namespace
}  // namespace wv

namespace wv {
namespace {

TEST_F(OfflineRoomTest, TheCountdownRunsFromTheRoomsStartTimeAndExpiresOnce) {
  EnterRoom();
  SceneObject* go = SceneObject::Create("Countdown");
  auto* text = go->AddComponent<wv::Text>();
  auto* timer = go->AddComponent<CountdownTimer>();
  timer->countdown = 0.3f;
  timer->countdownText = text;
  int expired = 0;
  // The event belongs to the class, not to one timer, so this listener also counts the expiry of
  // the second timer below. It captures a local variable by reference and must be removed before
  // the test returns.
  int id = CountdownTimer::OnCountdownTimerHasExpired.AddListener([&] { ++expired; });
  world.Step();
  // The room has no start time yet, so the timer waits.
  EXPECT_FALSE(timer->isTimerRunning());
  ASSERT_TRUE(client->isMasterClient());
  ASSERT_TRUE(CountdownTimer::SetStartTime());
  world.Step(2);
  ASSERT_TRUE(timer->isTimerRunning());
  // rfind with position 0 tests for a prefix. The digits after "0." depend on the frame, so they
  // are left open.
  EXPECT_EQ(text->text.rfind("Game starts in 0.", 0), 0u) << text->text;
  EXPECT_NE(text->text.find(" seconds"), std::string::npos);
  ASSERT_TRUE(world.StepUntil([&] { return expired > 0; }, 3));
  // Extra frames after the expiry, in which a timer that fired on every frame past its end would
  // push the count above 1.
  world.Step(5);
  EXPECT_EQ(expired, 1);
  EXPECT_EQ(text->text, "");
  // A timer that starts after the moment has passed expires at once.
  SceneObject* late = SceneObject::Create("Late");
  late->AddComponent<CountdownTimer>()->countdown = 0.3f;
  world.Step(2);
  // The late timer reads the same room start time, already more than 0.3 s old, and adds one
  // expiry. A total of 2 also shows that the first timer stayed silent.
  EXPECT_EQ(expired, 2);
  CountdownTimer::OnCountdownTimerHasExpired.RemoveListener(id);
}

}  // namespace
}  // namespace wv
