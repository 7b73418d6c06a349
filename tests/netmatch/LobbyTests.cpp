// The session manager and the lobby players on a host, with clients that
// speak the wire protocol by hand: the lobby player's state and deltas byte
// for byte, command and call ids, readiness, the connection limit, and the
// guards on what clients may ask.
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetReader.h"
#include "netmatch/LobbyPlayer.h"
#include "netmatch/PlayerNames.h"

namespace wv::test {
namespace {

using L = LobbyNetworkPlayer;

class Lobby : public NetSession {};

NetWriter Packed(std::initializer_list<int32_t> values) {
  NetWriter w;
  for (int32_t v : values) w.WritePackedInt32(v);
  return w;
}

NetWriter Text(const std::string& s) {
  NetWriter w;
  w.WriteString(s);
  return w;
}

TEST_F(Lobby, ANewPlayersFullStateAndATwoBitDeltaGoOutByteForByteAndRunTheHostsHooks) {
  nm().StartMultiplayerServer(nullptr);
  ASSERT_EQ(nm().state, NetworkState::InLobby);
  RawNetPeer peer;
  uint32_t id = Join(peer);
  ASSERT_NE(id, 0u);
  Bytes full;
  for (const SpawnSeen& s : SpawnsOf(peer))
    if (s.netId == id) {
      full = s.state;
      EXPECT_EQ(s.asset, "LobbyNetworkPlayer");
    }
  // Ready, initialised, player 1, car 0, no name, red.
  EXPECT_EQ(full, (Bytes{0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f}));

  // The initial values and a name in one packet: one delta with bits 2 and 16.
  LobbyNetworkPlayer* p = Player(id);
  int changes = 0;
  p->syncVarsChanged.Subscribe(this, [&](LobbyNetworkPlayer*) { ++changes; });
  peer.received.clear();
  NetWriter initial = Packed({0, 0, 0});
  initial.WriteString("Temp");
  Command(peer, id, L::kCmdSetInitialValues, initial);
  Command(peer, id, L::kCmdNameChanged, Text("Zoë"));
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::State).empty(); }));
  NetWriter delta;
  delta.WritePackedUInt32(id);
  delta.WriteByte(0);
  delta.WriteUInt16(8);
  delta.WriteByte(2 | 16);
  delta.WriteBool(true);
  delta.WriteString("Zoë");
  EXPECT_EQ(peer.Of(NetMessage::State)[0], delta.bytes());
  // The host ran the hooks: the row exists and the name went through OnMyName.
  EXPECT_TRUE(p->m_Initialized);
  EXPECT_NE(p->lobby(), nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(world.log().Contains("OnHasInitialized ...False... True"));
  EXPECT_TRUE(world.log().Contains("OnMyName ....................Zoë"));
  // Initialising sends the game settings call: its id and two packed zeros.
  NetWriter rpc;
  rpc.WritePackedUInt32(id);
  rpc.WriteByte(0);
  rpc.WriteInt32(L::kRpcSetGameSettings);
  rpc.WriteBytes({0, 0});
  EXPECT_EQ(peer.Of(NetMessage::Rpc)[0], rpc.bytes());
  p->syncVarsChanged.Unsubscribe(this);
}

TEST_F(Lobby, ALonePlayerCannotBecomeReadyExceptInSinglePlayer) {
  struct Case {
    const char* what;
    std::function<void()> start;
    bool ready;
  };
  const Case cases[] = {
      {"direct", [&] { nm().StartMultiplayerServer(nullptr); }, false},
      {"single player", [&] { nm().StartSinglePlayerMode(nullptr); }, true},
  };
  for (const Case& c : cases) {
    c.start();
    ASSERT_NE(HostPlayer(), nullptr) << c.what;
    int readied = 0;
    HostPlayer()->becameReady.Subscribe(this, [&](LobbyNetworkPlayer*) { ++readied; });
    HostPlayer()->CmdSetReady();
    // Ready alone means all are ready: a single player moves on to the match at once.
    EXPECT_EQ(readied, c.ready ? 1 : 0) << c.what;
    EXPECT_EQ(nm().m_SceneChangeMode, c.ready ? SceneChangeMode::Game : SceneChangeMode::None) << c.what;
    EXPECT_FALSE(HostPlayer()->ready()) << c.what;  // never set, or cleared for the match
    EXPECT_EQ(nm().hasSufficientPlayers(), c.ready) << c.what;
    HostPlayer()->becameReady.Unsubscribe(this);
    nm().m_SceneChangeMode = SceneChangeMode::None;
    nm().Disconnect();
    world.Step(2);
  }
}

TEST_F(Lobby, ANewcomerClearsEveryonesReadyFlag) {
  nm().StartMultiplayerServer(nullptr);
  RawNetPeer a, b;
  uint32_t aId = Join(a);
  Command(a, aId, L::kCmdSetReady);
  ASSERT_TRUE(Until([&] { return Player(aId)->ready(); }));
  a.received.clear();
  Join(b);
  EXPECT_FALSE(Player(aId)->ready());
  // The first client hears its flag go: a delta with bit 1 and false.
  ASSERT_TRUE(Until([&] {
    for (const Bytes& s : a.Of(NetMessage::State))
      if (s.size() >= 6 && s[0] == aId && s[4] == 1 && s[5] == 0) return true;
    return false;
  }));
}

TEST_F(Lobby, AFullHostOrOneInAMatchRefusesConnections) {
  nm().m_MultiplayerMaxPlayers = 2;
  nm().StartMultiplayerServer(nullptr);
  RawNetPeer a, b;
  ASSERT_NE(Join(a), 0u);
  EXPECT_EQ(nm().playerCount(), 2);
  Join(b);
  ASSERT_TRUE(Until([&] { return b.disconnected; }));
  EXPECT_EQ(nm().playerCount(), 2);
  nm().Disconnect();
  world.Step(2);

  nm().m_MultiplayerMaxPlayers = 4;
  nm().StartMultiplayerServer(nullptr);
  nm().state = NetworkState::InGame;
  RawNetPeer late;
  EXPECT_EQ(Join(late), 0u);
  ASSERT_TRUE(Until([&] { return late.disconnected; }));
  EXPECT_EQ(late.cause, NetDisconnectCause::Refused);
  EXPECT_TRUE(world.log().Contains("OnServerConnect\nID "));
  EXPECT_EQ(nm().playerCount(), 1);
}

TEST_F(Lobby, ClientsAskingForWhatTheyMayNotGetChangeNothing) {
  nm().StartMultiplayerServer(nullptr);
  RawNetPeer peer;
  uint32_t id = Join(peer);
  LobbyNetworkPlayer* p = Player(id);
  // The car index stays inside the car templates.
  for (auto [asked, kept] : {std::pair{99, 4}, {-5, 0}, {2, 2}}) {
    Command(peer, id, L::kCmdVehicleId, Packed({asked}));
    ASSERT_TRUE(Until([&, kept = kept] { return p->m_playerVehicleId == kept; })) << asked;
  }
  // Names are cleaned, and text that is not UTF-8 is refused outright.
  Command(peer, id, L::kCmdNameChanged, Text("<color=#ff0000>Red</color> Baron"));
  ASSERT_TRUE(Until([&] { return p->playerName() == "Red Baron"; }));
  uint64_t before = Refused(NetRefusal::BadUtf8);
  NetWriter bad;
  bad.WriteUInt16(2);
  bad.WriteBytes(Bytes{0xc3, 0x28});
  Command(peer, id, L::kCmdNameChanged, bad);
  ASSERT_TRUE(Until([&] { return Refused(NetRefusal::BadUtf8) > before; }));
  EXPECT_EQ(p->playerName(), "Red Baron");
  // Another player's object is not its to command.
  before = Refused(NetRefusal::NotOwner);
  Command(peer, HostPlayer()->netId(), L::kCmdSetReady);
  ASSERT_TRUE(Until([&] { return Refused(NetRefusal::NotOwner) > before; }));
  EXPECT_FALSE(HostPlayer()->ready());
}

TEST(PlayerNames, AreUtf8WithoutMarkupOrControlsAndAtMostSixteenCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Bob", "Bob"},
      {"  Ann  ", "Ann"},
      {"<b>Big</b> <color=red>Ed</color>", "Big Ed"},
      {"a<b", "a"},
      {"Tab\tand\nnewline", "Tabandnewline"},
      {"Ölçü Çağrı Şenol Ürün", "Ölçü Çağrı Şenol"},
      {"12345678901234567890", "1234567890123456"},
      {"\xc3\x28", ""},
      {"<>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanPlayerName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace wv::test
