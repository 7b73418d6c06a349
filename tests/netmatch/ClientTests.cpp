// A game joining a host that speaks the wire protocol by hand: what its lobby
// player makes of the full state and of deltas (which hooks run), and the ids
// its commands and the host's calls travel under.
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "menus/MainMenuManager.h"
#include "netlayer/NetReader.h"
#include "netmatch/LobbyPlayer.h"
#include "netmatch/NetworkVehiclePlayer.h"

namespace wv::test {
namespace {

using L = LobbyNetworkPlayer;
using V = NetworkVehiclePlayer;

// Puts a real client against a hand-written host, so the bytes on the wire are checked without the
// game's own server code. Connect plays the host's half of the handshake, and the tests then send
// State, Rpc or Spawn messages and wait with Until for the effect, or call a command and read the
// bytes that arrive. The order of the writes is the protocol itself: a value moved or resized in
// these messages is read as something else.
class LobbyClient : public NetSession {
 protected:
  // This game connected to `host` and welcomed, with its lobby player spawned
  // (initialised, number 1, car 2, named Ann).
  void Connect() {
    // The steps must follow the handshake: the client's Hello is answered with Welcome, its
    // AddPlayer with the spawn of its lobby player. Each wait makes sure the client has got that
    // far before the host goes on.
    peers.push_back(&host);
    uint16_t port = host.Listen();
    ASSERT_TRUE(layer().StartClient("127.0.0.1", port));
    ASSERT_TRUE(Until([&] { return !host.Of(NetMessage::Hello).empty(); }));
    NetWriter welcome;
    welcome.WritePackedUInt32(3);
    host.Send(NetMessage::Welcome, welcome);
    ASSERT_TRUE(Until([&] { return !host.Of(NetMessage::AddPlayer).empty(); }));
    NetWriter state;
    // Ready, initialised, player number, car, name, colour. The full state carries the fields in
    // this fixed order and without a mask.
    state.WriteBool(false);
    state.WriteBool(true);
    state.WritePackedInt32(1);
    state.WritePackedInt32(2);
    state.WriteString("Ann");
    state.WriteColor(Color(0, 0, 1, 1));
    host.Send(NetMessage::Spawn, Spawn(kMine, "LobbyNetworkPlayer", kSpawnAuthority | kSpawnLocalPlayer, state));
    ASSERT_TRUE(Until([&] { return Mine() != nullptr; }));
  }
  // Builds a spawn message around an already written state. The state's size goes ahead of its
  // bytes as 16 bits, so a state can have at most 65535 bytes.
  static NetWriter Spawn(uint32_t netId, const std::string& asset, uint8_t flags, const NetWriter& state) {
    NetWriter w;
    w.WritePackedUInt32(netId);
    w.WritePackedUInt32(0);
    w.WriteString(asset);
    w.WriteByte(flags);
    w.WriteVector3({});
    w.WriteQuaternion({});
    w.WriteByte(1);
    w.WriteUInt16(static_cast<uint16_t>(state.size()));
    w.WriteBytes(state.bytes());
    return w;
  }
  // Null until the spawn message has been handled, which is what Connect waits for.
  LobbyNetworkPlayer* Mine() const { return Player(kMine); }
  // The last command the host received: its id and argument bytes.
  std::pair<int32_t, Bytes> LastCommand() const {
    auto all = host.Of(NetMessage::Command);
    // Before a command arrives the id is 0, so a wait for a certain id simply goes on.
    if (all.empty()) return {0, {}};
    NetReader r(all.back());
    // The object id and one further byte come before the command id. What is left after the id is
    // the arguments, copied as they stand.
    r.ReadPackedUInt32();
    r.ReadByte();
    int32_t id = r.ReadInt32();
    return {id, Bytes(all.back().begin() + static_cast<std::ptrdiff_t>(r.position()), all.back().end())};
  }

  static constexpr uint32_t kMine = 12;
  RawNetPeer host;
};

TEST_F(LobbyClient, TheFullStateIsStoredWithoutHooksAndTheOwnerSendsItsInitialValues) {
  Connect();
  LobbyNetworkPlayer* p = Mine();
  EXPECT_TRUE(p->isLocalPlayer() && p->hasAuthority());
  EXPECT_EQ(p->playerId(), 1);
  EXPECT_EQ(p->m_playerVehicleId, 2);
  EXPECT_TRUE(p->m_Initialized);
  // The hooks write these names to the log, so their absence shows that the values were stored
  // directly.
  EXPECT_FALSE(world.log().Contains("OnMyName"));
  EXPECT_FALSE(world.log().Contains("OnHasInitialized"));
  // Initialised already, it made its row when it learnt it is in the lobby scene.
  EXPECT_NE(p->lobby(), nullptr);
  ASSERT_TRUE(Until([&] { return LastCommand().first == L::kCmdSetInitialValues; }));
  // Three zero bytes, then the string: its length as two bytes, low byte first, and the letters.
  // The name sent is Temp although the host's state said Ann.
  EXPECT_EQ(LastCommand().second, (Bytes{0, 0, 0, 4, 0, 'T', 'e', 'm', 'p'}));
}

TEST_F(LobbyClient, ADeltaRunsTheHooksOfReadyNameAndColourAndStoresNumbersDirectly) {
  Connect();
  LobbyNetworkPlayer* p = Mine();
  std::vector<bool> readies;
  // Notes the ready flag at each change, which shows how many hooks ran and that the flag was
  // already set when the first one did.
  p->syncVarsChanged.Subscribe(this, [&](LobbyNetworkPlayer* who) { readies.push_back(who->ready()); });
  NetWriter delta;
  delta.WritePackedUInt32(kMine);
  delta.WriteByte(0);
  // The size of what follows: one byte of mask, one for the flag, two for the string length and
  // three letters make 7.
  delta.WriteUInt16(7);
  // Mask bits follow the field order of the full state: 1 is ready, 16 the name, and 4 and 8 below
  // are the player number and the car.
  delta.WriteByte(1 | 16);
  delta.WriteBool(true);
  delta.WriteString("Bea");
  host.Send(NetMessage::State, delta);
  // The name is the last field in the message, so once it is there the flag before it has been
  // read too.
  ASSERT_TRUE(Until([&] { return p->playerName() == "Bea"; }));
  EXPECT_TRUE(p->ready());
  EXPECT_EQ(readies, (std::vector<bool>{true, true}));  // two hooks, each raising the change
  EXPECT_TRUE(world.log().Contains("OnMyName ....................Bea"));
  // Player number and car: stored, no hook.
  NetWriter numbers;
  numbers.WritePackedUInt32(kMine);
  numbers.WriteByte(0);
  numbers.WriteUInt16(3);
  numbers.WriteByte(4 | 8);
  numbers.WritePackedInt32(3);
  numbers.WritePackedInt32(1);
  host.Send(NetMessage::State, numbers);
  ASSERT_TRUE(Until([&] { return p->playerId() == 3; }));
  EXPECT_EQ(p->m_playerVehicleId, 1);
  // Still the two entries from the first message: storing the numbers raised no change.
  EXPECT_EQ(readies.size(), 2u);
  // The handler refers to a local vector, so it must be gone before the test returns.
  p->syncVarsChanged.Unsubscribe(this);
}

TEST_F(LobbyClient, CommandsTravelUnderTheirIdsWithTheirArguments) {
  Connect();
  LobbyNetworkPlayer* p = Mine();
  struct Case {
    const char* what;
    std::function<void()> send;
    int32_t id;
    Bytes args;
  };
  // Both ends have to agree on the ids. Numbers up to 240 are packed into one byte; 300 takes two,
  // 241 and then 300 - 240 = 60.
  const Case cases[] = {
      {"CmdSetReady", [&] { p->CmdSetReady(); }, 1796074810, {}},
      {"CmdClientReadyInGameScene", [&] { p->CmdClientReadyInGameScene(); }, -744607882, {}},
      {"CmdVehicleId", [&] { p->CmdVehicleId(300); }, 1608156590, {241, 60}},
      {"CmdNameChanged", [&] { p->CmdNameChanged("Al"); }, -49041360, {2, 0, 'A', 'l'}},
  };
  for (const Case& c : cases) {
    // Counting first keeps a command sent earlier, such as the initial values, from being taken
    // for this one.
    size_t before = host.Of(NetMessage::Command).size();
    c.send();
    ASSERT_TRUE(Until([&] { return host.Of(NetMessage::Command).size() > before; })) << c.what;
    EXPECT_EQ(LastCommand().first, c.id) << c.what;
    EXPECT_EQ(LastCommand().second, c.args) << c.what;
  }
}

TEST_F(LobbyClient, TheHostsCallsOpenTheLoadingDialogAndAnnounceTheGameDetails) {
  Connect();
  int details = 0;
  nm().gameModeUpdated.Subscribe(this, [&] { ++details; });
  // A call has the same layout as a command: object id, one byte, the call's id, then the raw
  // arguments.
  auto call = [&](int32_t id, const Bytes& args) {
    NetWriter w;
    w.WritePackedUInt32(kMine);
    w.WriteByte(0);
    w.WriteInt32(id);
    w.WriteBytes(args);
    host.Send(NetMessage::Rpc, w);
  };
  call(419504055, {});  // RpcPrepareForLoad
  call(-800566232, {0, 0});  // RpcSetGameSettings
  // The wait is on the second call. Messages are handled in order, so the dialog opened by the
  // first can be checked straight afterwards.
  ASSERT_TRUE(Until([&] { return details == 1; }));
  EXPECT_TRUE(menu().isSubMenuVisible);
  EXPECT_EQ(menu().currentSubMenu, SubMenuNames::LOADING);
  nm().gameModeUpdated.Unsubscribe(this);
}

TEST_F(LobbyClient, TheCarsCommandsTravelUnderTheirIdsAndItsStateDecodes) {
  Connect();
  // The car of this player, as the host spawns it: with its full state.
  NetWriter full;
  full.WriteString("Driver");
  // Four empty lists, each just a count of 0.
  for (int list = 0; list < 4; ++list) full.WriteUInt16(0);
  // The second number is the missiles, the third the rank and the fifth the player number, as the
  // checks below read them.
  for (int32_t v : {0, 3, -1, 0, 1, 0}) full.WritePackedInt32(v);
  full.WriteBool(false);
  // Authority without the local player flag: the client may command the car, but its player object
  // remains the lobby player.
  host.Send(NetMessage::Spawn, Spawn(20, "NetworkCar1", kSpawnAuthority, full));
  NetworkVehiclePlayer* car = nullptr;
  ASSERT_TRUE(Until([&] {
    // The object does not exist until the spawn is handled, so the lookup has to cope with null on
    // the first tries.
    NetworkIdentity* id = layer().FindObject(20);
    car = id ? id->gameObject()->GetComponent<V>() : nullptr;
    return car != nullptr;
  }));
  EXPECT_EQ(car->m_MissileCollected, 3);
  EXPECT_EQ(car->m_Rank, -1);
  EXPECT_EQ(car->m_PlayerId, 1);
  VehicleTransform t;
  t.position = {1, 2, 3};
  VehicleLights lights;
  lights.indicatorsOn = IndicatorsOn::Left;
  struct Case {
    const char* what;
    std::function<void()> send;
    int32_t id;
    size_t argBytes;
  };
  const Case cases[] = {
      {"CmdVehicleInputs", [&] { car->CmdVehicleInputs(VehicleInput{}); }, 88408393, 37},
      {"CmdVehicleLights", [&] { car->CmdVehicleLights(lights); }, 169397629, 6},
      {"CmdVehicleTransform", [&] { car->CmdVehicleTransform(t); }, 304369676, 52},
      {"CmdVehicleConfigurations", [&] { car->CmdVehicleConfigurations(VehicleConfigurations{}); }, -1729418851, 102},
      {"CmdFire", [&] { car->CmdFire(1); }, -900318558, 1},
  };
  // For the cars the argument sizes are compared, not the contents; a field added to or dropped
  // from one of these structures shows up as a different count.
  for (const Case& c : cases) {
    size_t before = host.Of(NetMessage::Command).size();
    c.send();
    ASSERT_TRUE(Until([&] { return host.Of(NetMessage::Command).size() > before; })) << c.what;
    EXPECT_EQ(LastCommand().first, c.id) << c.what;
    EXPECT_EQ(LastCommand().second.size(), c.argBytes) << c.what;
  }
  // The rank travels as five bytes while it is -1; a delta through its hook.
  int rankChanges = 0;
  car->rankChanged.Subscribe(this, [&] { ++rankChanges; });
  NetWriter delta;
  delta.WritePackedUInt32(20);
  delta.WriteByte(0);
  delta.WriteUInt16(2);
  // 128 is bit 7, and the rank is the eighth field of the full state: the name, four lists and two
  // numbers come before it. Mask and value take one byte each, hence the size 2.
  delta.WritePackedUInt32(128);
  delta.WritePackedInt32(2);
  host.Send(NetMessage::State, delta);
  ASSERT_TRUE(Until([&] { return car->m_Rank == 2; }));
  EXPECT_EQ(rankChanges, 1);
  car->rankChanged.Unsubscribe(this);
}

}  // namespace
}  // namespace wv::test
