// From the lobby into the match and back: everybody ready moves everybody
// (the match unlisted first), the quick match's 40 s and 5 s fallbacks, the
// leave that waits for the matchmaker (and never stops the next session),
// the lobby list's guard, cars spawned once per player, late spawn points.
#include <gtest/gtest.h>

#include <algorithm>

#include "SessionFixture.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetworkIdentity.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/Fader.h"
#include "netmatch/NetworkVehiclePlayer.h"
#include "profile/MConstants.h"
#include "profile/MultiPlayerGame.h"
#include "profile/SpawnManager.h"
#include "support/HttpStandIn.h"

namespace wv::test {
namespace {

using L = LobbyNetworkPlayer;

// Tests here start from a session on the real network layer. Listed and the matchmaking tests need
// ServeMatchmaker to have run, while the others host directly or play alone and leave the
// matchmaker address pointing at nothing.
class MatchFlow : public NetSession {
 protected:
  // A matchmaking host in the lobby, its lobby screen shown.
  void HostMatch() {
    // Comes first because it points the matchmaker setting at the running service; until then the
    // fixture's address has nothing listening.
    ServeMatchmaker();
    bool created = false;
    // The flag takes the call's own result, so a refused create leaves it false and the wait below
    // fails instead of going on without a match.
    nm().StartMatchmakingGame("|DM| Flow", [&](bool ok, const MatchInfo&) { created = ok; });
    ASSERT_TRUE(Until([&] { return created; }));
    menu().showMenu(MenuNames::PLAYER_LOBBY);
    world.Step(2);
  }
  // Reads the store directly instead of asking over HTTP, so a check sees the matchmaker's state
  // at this moment. The service must have been started, since its clock supplies the time.
  std::vector<mm::MatchRecord> Listed() {
    mm::ListQuery q;
    return store.List(q, matchmaker->now());
  }
  // Raw peers hold no scene objects, so this counts the host's copies: one for its own player and
  // one for each client that was given a car.
  int Cars() { return static_cast<int>(FindObjectsOfType<NetworkVehiclePlayer>().size()); }
};

TEST_F(MatchFlow, WhenAllAreReadyEverybodyLoadsTheMatchUnlistedAndEachGetsOneCar) {
  HostMatch();
  // The starting point for the later check: the list can only become empty because this one entry
  // went away.
  ASSERT_EQ(Listed().size(), 1u);
  RawNetPeer peer;
  uint32_t id = Join(peer);
  Command(peer, id, L::kCmdSetReady);
  ASSERT_TRUE(Until([&] { return Player(id)->ready(); }));
  // The host's own row readies itself 8 s after the second player came.
  Wait(8.5f);
  // An rpc payload is the packed net id, the component byte and then the call id as an int32. The
  // first two are read only to move the cursor to the id.
  ASSERT_TRUE(Until([&] {
    for (const Bytes& rpc : peer.Of(NetMessage::Rpc)) {
      NetReader r(rpc);
      r.ReadPackedUInt32();
      r.ReadByte();
      if (r.ReadInt32() == L::kRpcPrepareForLoad) return true;
    }
    return false;
  }));
  EXPECT_TRUE(world.log().Contains("ProgressToGameScene"));
  // Ready flags are cleared for the match's own readiness: the client hears its go.
  ASSERT_TRUE(Until([&] {
    // Offsets in a state message whose packed net id fits one byte: id at 0, component at 1, a
    // 16-bit length at 2 and 3, the changed-bits mask at 4, the first value at 5. Mask 1 with
    // value 0 is therefore the ready flag alone, going false. The size check keeps the indexing
    // inside the message.
    for (const Bytes& s : peer.Of(NetMessage::State))
      if (s.size() >= 6 && s[0] == id && s[4] == 1 && s[5] == 0) return true;
    return false;
  }));
  ASSERT_TRUE(Until([&] { return Listed().empty(); }));
  // Both sides have to move: the client is told of the scene change and the host itself has the
  // match scene active.
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::SceneChange).empty() && ActiveSceneIs("ZurodEdor_Iviva"); }));
  EXPECT_EQ(nm().state, NetworkState::InGame);
  ASSERT_TRUE(Until([&] { return HostPlayer()->car() != nullptr; }));
  auto* hostCar = HostPlayer()->car()->GetComponent<NetworkVehiclePlayer>();
  EXPECT_EQ(hostCar->m_PlayerId, 0);
  EXPECT_EQ(HostPlayer()->car()->transform()->position().x, -40);  // spawn point 1

  // The client reports its scene, asks for its car twice, and gets one.
  peer.Send(NetMessage::Ready);
  // Sent twice in a row so that the second request meets a player whose car is already under way
  // or there.
  Command(peer, id, L::kCmdClientReadyInGameScene);
  Command(peer, id, L::kCmdClientReadyInGameScene);
  ASSERT_TRUE(Until([&] { return Player(id)->car() != nullptr; }));
  // Extra frames after the first car give a second one time to appear before the cars are counted:
  // two in all, the host's and the client's.
  world.Step(10);
  EXPECT_EQ(Cars(), 2);
  EXPECT_TRUE(world.log().Contains("CmdClientReadyInGameScene again from player 1: ignored."));
  EXPECT_EQ(Player(id)->car()->transform()->position().x, 40);  // spawn point 2
  // The authority flag in the spawn message is what tells the client that this car is its own to
  // drive.
  ASSERT_TRUE(Until([&] {
    for (const SpawnSeen& s : SpawnsOf(peer))
      if (s.asset == "NetworkCar1" && (s.flags & kSpawnAuthority)) return true;
    return false;
  }));
}

TEST_F(MatchFlow, AQuickMatchAloneFor40SecondsShowsTheBotsAndPlaysSinglePlayer5SecondsLater) {
  ServeMatchmaker();
  // Chosen before the quick match so that it can be recognised at the end, where the single
  // player's car has to be NetworkCar3.
  profile().CurrentSelectedVehicle = 3;
  MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  menu().showMenu(MenuNames::MUlTIPLAYER_MODE_SELCT_MENU);
  world.Step(2);
  Click("Canvas/Panels/OnlineModes/HostMatch/Strip/QuickMatch");
  ASSERT_TRUE(Until([&] { return nm().state == NetworkState::InLobby && layer().isHost(); }));
  EXPECT_EQ(menu().currentMenuName, MenuNames::PLAYER_LOBBY);
  // Stops one second short of the 40, so a fallback that came early would already have left the
  // lobby state.
  Wait(39);
  EXPECT_EQ(nm().state, NetworkState::InLobby);
  ASSERT_TRUE(Until([&] { return AutoMatching::Instance->isstartingSinglePlayer; }));
  // Taken from the game's clock, because the 5 s are measured in game time while the limit of
  // Until is wall-clock time.
  const float fellBack = Time::time();
  EXPECT_EQ(nm().state, NetworkState::Inactive);
  EXPECT_FALSE(Shown("Canvas/Panels/Lobby/HostLobby/Leave"));
  EXPECT_FALSE(menu().isLeaveEnable);
  // A longer limit than the usual 8 s of real time, as several seconds of frames have to be
  // stepped here.
  ASSERT_TRUE(Until([&] { return world.log().Contains("startSingleGame..................."); }, 15));
  EXPECT_NEAR(Time::time() - fellBack, 5.0f, 0.1f);
  // Meanwhile the bots were drawn over the lobby, one row each.
  EXPECT_TRUE(Shown("Canvas/Panels/Lobby/HostLobby/BotRows"));
  const auto& roster = MultiPlayerGame::TempNamesList;
  ASSERT_FALSE(roster.empty());
  // One row for each name, but no more than there are computer cars: with 10 names and a limit of
  // 3 it would be 3 rows.
  size_t expected = std::min(roster.size(), static_cast<size_t>(MultiPlayerGame::NO_AI_CAR));
  EXPECT_EQ(Object("Canvas/Panels/Lobby/HostLobby/BotRows/Rows")->transform()->children().size(), expected);
  ASSERT_TRUE(Until([&] { return ActiveSceneIs("ZurodEdor_Iviva"); }));
  EXPECT_EQ(nm().gameType, NetworkGameType::Singleplayer);
  // The player object may not exist yet while the scene is changing, so it is tested before its
  // car is asked for.
  ASSERT_TRUE(Until([&] { return HostPlayer() && HostPlayer()->car(); }));
  // A single player drives the car the garage selected.
  EXPECT_EQ(HostPlayer()->car()->GetComponent<NetworkIdentity>()->assetId(), "NetworkCar3");
}

TEST_F(MatchFlow, AQuickMatchThatFoundSomeoneInTimeDoesNotSwitch) {
  ServeMatchmaker();
  menu().showMenu(MenuNames::MUlTIPLAYER_MODE_SELCT_MENU);
  world.Step(2);
  Click("Canvas/Panels/OnlineModes/HostMatch/Strip/QuickMatch");
  ASSERT_TRUE(Until([&] { return nm().state == NetworkState::InLobby && layer().isHost(); }));
  RawNetPeer peer;
  Join(peer);
  // Goes past the 40 s mark, where a quick match still alone would have fallen back to single
  // player.
  Wait(42);
  EXPECT_FALSE(AutoMatching::Instance->isstartingSinglePlayer);
  EXPECT_EQ(nm().state, NetworkState::InLobby);
  EXPECT_EQ(nm().playerCount(), 2);
}

// Disconnect works in two stages: the state turns Inactive at once, but the server stays up until
// the matchmaker has answered. The danger is that this late answer reaches a session started in
// between.
TEST_F(MatchFlow, ALeaveWaitingForTheMatchmakerNeverStopsTheNextSession) {
  HostMatch();
  nm().Disconnect();
  EXPECT_EQ(nm().state, NetworkState::Inactive);
  EXPECT_TRUE(nm().teardownPending());
  EXPECT_TRUE(layer().serverActive());  // until the matchmaker answers
  // A new session at once: the old one is finished first, its answer later stops nothing.
  nm().StartSinglePlayerMode(nullptr);
  EXPECT_FALSE(nm().teardownPending());
  ASSERT_TRUE(layer().isHost());
  // Remembered so that the check after the wait can tell that the same server is still running,
  // not only that some host is.
  uint16_t port = layer().serverPort();
  // A condition that is never true makes Until run for its full second, in which the old answer
  // can arrive. The false it returns is expected.
  Until([] { return false; }, 1.0);
  EXPECT_TRUE(layer().isHost());
  EXPECT_EQ(layer().serverPort(), port);
  EXPECT_EQ(nm().state, NetworkState::Pregame);
  EXPECT_EQ(nm().gameType, NetworkGameType::Singleplayer);
}

TEST_F(MatchFlow, ALeaveWhoseAnswerIsLostStopsTheHostAfterTheTimeout) {
  HttpStandIn silent;
  silent.On("POST", "/v1/match/create", HttpStandIn::Reply{200,
            R"({"success":true,"info":"","networkId":5,"nodeId":1,"address":"127.0.0.1","port":9,"token":"t"})"});
  silent.On("POST", "/v1/match/heartbeat", HttpStandIn::Reply{200, R"({"success":true,"info":""})"});
  silent.On("POST", "/v1/match/destroy", HttpStandIn::Reply{200, R"({"success":true,"info":""})", "application/json", 20000});
  Settings::Set("matchmaker.address", Value(silent.address()));
  // Raised from the fixture's 3 s so that the request cannot time out first and end the leave for
  // another reason.
  Settings::Set("matchmaker.timeoutSeconds", Value(60));
  nm().teardownTimeout = 1;
  bool created = false;
  nm().StartMatchmakingGame("|DM| Lost", [&](bool ok, const MatchInfo&) { created = ok; });
  ASSERT_TRUE(Until([&] { return created; }));
  nm().Disconnect();
  // With a timeout of 1 s, 30 frames must be too few and 70 in all enough, which brackets the
  // moment the host stops.
  world.Step(30);
  EXPECT_TRUE(layer().serverActive());
  world.Step(40);
  EXPECT_FALSE(layer().active());
  EXPECT_FALSE(nm().teardownPending());
  EXPECT_TRUE(world.log().Contains("The matchmaker did not answer in time; leaving the match anyway."));
}

// Raises the all-ready event by hand, so the guard is tested without players: InGame ignores it,
// InLobby asks for the match scene, and a destroyed list no longer reacts.
TEST_F(MatchFlow, TheLobbyListMovesToTheMatchOnlyFromTheLobbyAndNotOnceItIsGone) {
  nm().StartMultiplayerServer(nullptr);
  nm().state = NetworkState::InGame;
  nm().serverPlayersReadied.Raise();
  EXPECT_EQ(nm().m_SceneChangeMode, SceneChangeMode::None);
  nm().state = NetworkState::InLobby;
  nm().serverPlayersReadied.Raise();
  EXPECT_EQ(nm().m_SceneChangeMode, SceneChangeMode::Game);
  // Put back to None, otherwise the value left by the raise above would hide whether the next one
  // did anything.
  nm().m_SceneChangeMode = SceneChangeMode::None;
  DestroyImmediate(Object("HostLobbyPlayers"));
  nm().serverPlayersReadied.Raise();
  EXPECT_EQ(nm().m_SceneChangeMode, SceneChangeMode::None);
  // Destroying the list must also take its handler out of the event, or a later raise would call
  // into a dead object.
  EXPECT_EQ(nm().serverPlayersReadied.size(), 0u);
}

TEST_F(MatchFlow, AClientReadyBeforeTheSpawnPointsExistGetsItsCarWhenTheyCome) {
  nm().StartMultiplayerServer(nullptr);
  RawNetPeer peer;
  uint32_t id = Join(peer);
  nm().ProgressToGameScene();
  // The host has to have its car before the spawn manager goes, so that only the client is left
  // waiting.
  ASSERT_TRUE(Until([&] { return ActiveSceneIs("ZurodEdor_Iviva") && HostPlayer()->car(); }));
  // Removes the manager alone. The spawn points hang under another root object, which is why
  // SpawnPoint3 can still be found further down.
  DestroyImmediate(SceneObject::Find("SpawnManager"));
  peer.Send(NetMessage::Ready);
  Command(peer, id, L::kCmdClientReadyInGameScene);
  ASSERT_TRUE(Until([&] { return Player(id)->lateSetupOfClientPlayer; }));
  EXPECT_EQ(Player(id)->car(), nullptr);
  SceneObject* spawns = SceneObject::Create("LateSpawnManager");
  // The new manager knows a single point, which is enough for the one player still waiting.
  auto* manager = spawns->AddComponent<SpawnManager>();
  manager->spawnPoints.push_back(SceneObject::Find("SpawnPoints/SpawnPoint3")->GetComponent<SpawnPoint>());
  ASSERT_TRUE(Until([&] { return Player(id)->car() != nullptr; }));
  EXPECT_FALSE(Player(id)->lateSetupOfClientPlayer);
  EXPECT_EQ(Cars(), 2);
}

TEST_F(MatchFlow, ReturningToTheMenuAlwaysEndsInTheGarageOfTheMenuScene) {
  // The callback captures nothing and goes through the static instance; it moves on to the match
  // as soon as the single-player session calls it.
  nm().StartSinglePlayerMode([] { NetworkManager::s_Instance->ProgressToGameScene(); });
  ASSERT_TRUE(Until([&] { return ActiveSceneIs("ZurodEdor_Iviva"); }));
  // Fetched once and used on both sides of the scene change, so the overlay has to survive the
  // unloading of the match scene.
  auto* overlay = Get<Fader>("NetworkManager/LoadingOverlay");
  nm().ReturnToMenu(0);
  EXPECT_EQ(nm().state, NetworkState::Inactive);
  // The loading overlay covers the move, and the menu takes it away.
  ASSERT_TRUE(Until([&] { return overlay->isFadedIn(); }));
  // Waits for the menu manager as well as the scene's name, because the checks that follow ask it
  // which screen is open.
  ASSERT_TRUE(Until([&] { return ActiveSceneIs("UIScene") && MainMenuManager::Instance; }));
  world.Step(2);
  EXPECT_EQ(menu().currentMenuName, MenuNames::VEHICLE_MENU);
  EXPECT_FALSE(layer().active());
  ASSERT_TRUE(Until([&] { return overlay->isClear(); }));
}

}  // namespace
}  // namespace wv::test
