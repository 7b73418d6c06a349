// The offline simulation answers a script of requests with the notices a
// server gives a player alone in its room.
#include <gtest/gtest.h>

#include "rooms/ScoreUtility.h"
#include "server/rooms/RoomNet.h"
#include "support/RoomRecorder.h"

namespace wv {
namespace {

// Runs the script on a client that is ready for matchmaking; `settle` waits
// until the client has heard everything asked so far.
std::vector<std::string> RunScript(RoomClient& client, const std::function<void()>& settle) {
  test::RoomRecorder rec(client);
  RoomOptions o;
  o.maxPlayers = 4;
  o.customRoomProperties.Set("gameType", 1);
  o.customRoomPropertiesForLobby = {"gameType"};
  EXPECT_TRUE(client.CreateRoom("Script", o));
  settle();
  RoomPlayer me = client.localPlayer();
  me.SetCustomProperties({{"IsPlayerReady", false}, {"PlayerCountry", "SE"}, {"PlayerAwatar", 2}});
  me.SetCustomProperties({{"IsPlayerReady", false}});  // unchanged
  ScoreUtility::SetScore(me, 0);
  settle();
  me.SetCustomProperties({{"IsPlayerReady", true}, {"PlayerLoadedLevel", false}});
  client.SetRoomProperties({{"StartTime", 10.5}});
  client.SetRoomProperties({{"winner", 1}});  // refused
  me.SetCustomProperties({{"score", 5}});      // refused
  ScoreUtility::AddScore(me, 100);
  settle();
  ScoreUtility::AddScore(me, -15);
  client.SetRoomProperties({{"gameOver", true}, {"StartTime", 10.5}});
  settle();
  client.LeaveRoom();
  settle();
  return rec.lines;
}

TEST(OnlineOfflineTest, OfflineNoticesMatchAServersForTheSameScript) {
  auto server = test::StartServer();
  RoomClient online(test::ClientSettings(server->address()));
  online.SetNickName("Solo");
  ASSERT_TRUE(online.ConnectUsingSettings());
  ASSERT_TRUE(test::PumpUntil({&online}, [&] { return online.state() == ClientState::ConnectedToMaster; }));
  auto settleOnline = [&] {
    // A round trip: the ping's answer comes after every earlier answer.
    test::PumpFor({&online}, 0.15);
  };
  auto onlineLines = RunScript(online, settleOnline);

  RoomClient offline(test::ClientSettings(server->address()));
  offline.SetNickName("Solo");
  offline.SetOfflineMode(true);
  offline.Service();
  auto offlineLines = RunScript(offline, [&] { offline.Service(); });

  EXPECT_EQ(offlineLines, onlineLines);
  EXPECT_GE(onlineLines.size(), 8u);
  EXPECT_EQ(onlineLines.back(), "ConnectedToMaster");
}

}  // namespace
}  // namespace wv
