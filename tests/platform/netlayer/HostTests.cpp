// A host (server plus its own client) with clients that speak the wire
// protocol by hand: the handshake, player objects, replicated state, lists,
// commands and calls, and every refusal of what a client may not send.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "NetFixture.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetworkIdentity.h"

namespace wv::test {
namespace {

// Adds nothing to the fixture but a suite name; the framework builds a fresh world, layer and
// handler for each test.
class Host : public NetTest {};

TEST_F(Host, TheHostsOwnPlayerRunsEveryHookAndItsCommandsRunInPlace) {
  ASSERT_TRUE(StartHost());
  EXPECT_TRUE(layer->isHost());
  EXPECT_TRUE(world.engine().realtimePacingHeld());
  // No frame is stepped between StartHost and this line, so the host's own player has to exist by
  // the time StartHost returns.
  NetworkIdentity* me = layer->clientConnection()->playerObject();
  ASSERT_NE(me, nullptr);
  auto* probe = me->gameObject()->GetComponent<NetProbe>();
  // The comparison is exact: the hooks run in this order, once each, with the server side before
  // the client side and authority before local player.
  EXPECT_EQ(probe->events,
            (std::vector<std::string>{"OnStartServer", "OnStartClient", "OnStartAuthority", "OnStartLocalPlayer"}));
  EXPECT_TRUE(me->isServer() && me->isClient() && me->isLocalPlayer() && me->hasAuthority());
  probe->CmdBump(3);  // no message: it runs at once
  EXPECT_EQ(probe->bumps, 3);
  probe->RpcPing(9);  // the host's client hears its own calls
  EXPECT_EQ(probe->pings, (std::vector<int32_t>{9}));
  // The host's own client counts as a player.
  EXPECT_EQ(layer->playerCount(), 1);
  layer->StopHost();
  // Pacing is held only while the session runs, so stopping has to give it back, and the host's
  // objects have to go as well.
  EXPECT_FALSE(world.engine().realtimePacingHeld());
  EXPECT_EQ(layer->objects().size(), 0u);
}

TEST_F(Host, AClientIsWelcomedAndGetsItsPlayerWithAuthorityAndTheOthersWithout) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  // The whole call list is compared, so it also shows what is absent: the host's own client gets
  // no OnServerConnect, while the remote one gets it before its player is asked for.
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"OnClientConnect", "OnServerAddPlayer 0",  // the host's own
                                                     "OnServerConnect 1", "OnServerAddPlayer 1"}));
  Bytes welcomeBytes = peer.Of(NetMessage::Welcome)[0];
  NetReader welcome(welcomeBytes);
  // The welcome begins with the connection id the server gave this client; the host's own client
  // is 0.
  EXPECT_EQ(welcome.ReadPackedUInt32(), 1u);

  auto spawns = peer.Of(NetMessage::Spawn);
  // JoinRaw sends AddPlayer only after SpawnsDone, so the host's player comes first, as part of
  // the existing world, and the client's own player second.
  ASSERT_EQ(spawns.size(), 2u);
  // The host's player: net id, no scene id, its template, no flags, pose, one component's full state.
  NetReader host(spawns[0]);
  EXPECT_EQ(host.ReadPackedUInt32(), NetIdOfPlayer(0));
  EXPECT_EQ(host.ReadPackedUInt32(), 0u);
  EXPECT_EQ(host.ReadString(), "NetProbe");
  EXPECT_EQ(host.ReadByte(), 0);
  NetReader own(spawns[1]);
  EXPECT_EQ(own.ReadPackedUInt32(), NetIdOfPlayer(1));
  // The scene id and the template name are read only to move the reader on to the flags.
  own.ReadPackedUInt32();
  own.ReadString();
  EXPECT_EQ(own.ReadByte(), kSpawnAuthority | kSpawnLocalPlayer);
  own.ReadVector3();
  own.ReadQuaternion();
  EXPECT_EQ(own.ReadByte(), 1);                                   // components
  // The full state has no mask: one byte for the packed score 0, two for the count of an empty
  // string and two for the count of an empty list, 1 + 2 + 2 = 5.
  EXPECT_EQ(own.ReadUInt16(), 5);                                 // state bytes
  EXPECT_EQ(own.ReadPackedInt32(), 0);                            // score
  EXPECT_EQ(own.ReadString(), "");                                // label
  EXPECT_EQ(own.ReadUInt16(), 0);                                 // samples
  EXPECT_TRUE(own.Finish());
  EXPECT_EQ(layer->playerCount(), 2);
}

TEST_F(Host, CommandsFromTheOwnerRunAndChangesReachTheClientAsDeltasCallsAndListOperations) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  uint32_t mine = NetIdOfPlayer(1);
  NetProbe* probe = ProbeOf(mine);
  NetWriter arg;
  arg.WritePackedInt32(300);
  peer.Send(NetMessage::Command, CommandBytes(mine, 0, kCmdBump, arg.bytes()));
  // Send only puts the command on its way; it runs while Until steps the server's frames, so the
  // result has to be waited for.
  ASSERT_TRUE(Until([&] { return probe->bumps == 300; }));

  // Drops the messages of the join, so the count and the positions checked below belong to the
  // three changes alone.
  peer.received.clear();
  // The score changes first but arrives last: it only marks a bit here, and the field is written
  // when the delta is built.
  probe->SetScore(-1);
  probe->RpcPing(5);
  probe->samples.Insert(0, 42);
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::State).empty(); }));
  // Calls and list changes go out at once; the delta at the end of the frame.
  ASSERT_EQ(peer.received.size(), 3u);
  EXPECT_EQ(peer.received[0].kind, NetMessage::Rpc);
  EXPECT_EQ(peer.received[1].kind, NetMessage::ListOp);
  NetWriter rpc;
  rpc.WritePackedUInt32(mine);
  rpc.WriteByte(0);
  rpc.WriteInt32(kRpcPing);
  rpc.WritePackedInt32(5);
  EXPECT_EQ(peer.received[0].payload, rpc.bytes());
  NetWriter op;
  op.WritePackedUInt32(mine);
  op.WriteByte(0);
  op.WriteInt32(kListSamples);
  // A list change names the list by its own id and then gives the operation, the index and the
  // item, so the other items are not sent.
  op.WriteByte(static_cast<uint8_t>(NetListOp::Insert));
  op.WritePackedUInt32(0);
  op.WritePackedInt32(42);
  EXPECT_EQ(peer.received[1].payload, op.bytes());
  // The delta: the net id, component 0, its length, the mask (bit 1) and the field.
  NetWriter delta;
  delta.WritePackedUInt32(mine);
  delta.WriteByte(0);
  // The length covers the mask and the fields: one byte of mask plus five for a packed -1.
  delta.WriteUInt16(6);
  delta.WriteByte(1);
  delta.WritePackedInt32(-1);
  EXPECT_EQ(peer.received[2].payload, delta.bytes());

  // An unchanged value marks nothing.
  peer.received.clear();
  probe->SetScore(-1);
  // Several frames pass, so a delta that was wrongly marked would have been sent before the peer
  // looks.
  world.Step(3);
  peer.Pump();
  EXPECT_TRUE(peer.received.empty());
}

// Each message a client may not send is dropped, runs nothing and is counted by reason.
TEST_F(Host, EveryMessageAClientMayNotSendIsRefusedAndCounted) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  uint32_t mine = NetIdOfPlayer(1), hosts = NetIdOfPlayer(0);
  NetProbe* probe = ProbeOf(mine);
  NetWriter one;
  one.WritePackedInt32(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Bytes nanArg(4);
  // The bytes are copied as they lie in memory, which matches the wire's order on a little-endian
  // machine.
  std::memcpy(nanArg.data(), &nan, 4);
  struct Case {
    const char* what;
    NetMessage kind;
    Bytes payload;
    NetRefusal reason;
  };
  // Each row breaks one rule and is otherwise well formed, so the reason is not in doubt. The ids
  // show the order of checks: kCmdOther is registered, but for a component this player lacks, so
  // it is WrongComponent, while 123456 is registered nowhere and is UnknownMessage. {241} opens a
  // two-byte number and stops; {1, 0} is a whole number with one byte left over. The count 0xffff
  // has only four bytes behind it.
  const Case cases[] = {
      {"another's object", NetMessage::Command, CommandBytes(hosts, 0, kCmdBump, one.bytes()).bytes(),
       NetRefusal::NotOwner},
      {"an unknown net id", NetMessage::Command, CommandBytes(999, 0, kCmdBump, one.bytes()).bytes(),
       NetRefusal::UnknownObject},
      {"a component it does not have", NetMessage::Command, CommandBytes(mine, 4, kCmdBump, one.bytes()).bytes(),
       NetRefusal::WrongComponent},
      {"another component's command id", NetMessage::Command, CommandBytes(mine, 0, kCmdOther).bytes(),
       NetRefusal::WrongComponent},
      {"a call id sent as a command", NetMessage::Command, CommandBytes(mine, 0, kRpcPing, one.bytes()).bytes(),
       NetRefusal::WrongComponent},
      {"an id nobody has", NetMessage::Command, CommandBytes(mine, 0, 123456).bytes(), NetRefusal::UnknownMessage},
      {"a cut argument", NetMessage::Command, CommandBytes(mine, 0, kCmdBump, {241}).bytes(), NetRefusal::Truncated},
      {"a missing argument", NetMessage::Command, CommandBytes(mine, 0, kCmdBump).bytes(), NetRefusal::Truncated},
      {"bytes after the arguments", NetMessage::Command, CommandBytes(mine, 0, kCmdBump, {1, 0}).bytes(),
       NetRefusal::TrailingBytes},
      {"a packed lead byte 252", NetMessage::Command, CommandBytes(mine, 0, kCmdBump, {252, 1, 1, 1, 1}).bytes(),
       NetRefusal::BadPackedLead},
      {"a count beyond the bytes", NetMessage::Command, CommandBytes(mine, 0, kCmdPath, {0xff, 0xff, 0, 0, 0, 0}).bytes(),
       NetRefusal::CountTooLarge},
      {"a NaN", NetMessage::Command, CommandBytes(mine, 0, kCmdAim, nanArg).bytes(), NetRefusal::NonFinite},
      {"text that is not UTF-8", NetMessage::Command, CommandBytes(mine, 0, kCmdLabel, {1, 0, 0xff}).bytes(),
       NetRefusal::BadUtf8},
      {"a truncated header", NetMessage::Command, Bytes{5}, NetRefusal::Truncated},
      {"a second player", NetMessage::AddPlayer, Bytes{}, NetRefusal::DuplicatePlayer},
      {"a call", NetMessage::Rpc, CommandBytes(mine, 0, kRpcPing, one.bytes()).bytes(), NetRefusal::UnknownMessage},
      {"a list change", NetMessage::ListOp, Bytes{}, NetRefusal::UnknownMessage},
      {"a server's message", NetMessage::Spawn, Bytes{}, NetRefusal::UnknownMessage},
      {"an unknown kind", static_cast<NetMessage>(99), Bytes{}, NetRefusal::UnknownMessage},
      {"a second hello", NetMessage::Hello, Bytes{kNetProtocolVersion, 0}, NetRefusal::UnknownMessage},
  };
  NetConnection* conn = Conn(1);
  for (const Case& c : cases) {
    // Several rows share a reason, so each one is judged by the rise of its counter and not by the
    // total.
    uint64_t before = conn->refusals(c.reason);
    peer.Send(c.kind, c.payload);
    EXPECT_TRUE(Until([&] { return conn->refusals(c.reason) > before; }, 2)) << c.what;
  }
  // The path and aim handlers add to bumps too, so zero shows that none of the refused numeric
  // commands ran; the label check below does the same for the text one.
  EXPECT_EQ(probe->bumps, 0);
  EXPECT_EQ(ProbeOf(hosts)->bumps, 0);
  EXPECT_EQ(probe->label, "");
  // The raw peer is the only remote client, so the layer's total has to equal that of its
  // connection: each refusal is counted in both places.
  EXPECT_EQ(layer->stats().refusalsTotal(), conn->refusals());
  EXPECT_FALSE(peer.disconnected);  // a few mistakes are not yet misbehaviour
}

TEST_F(Host, BadFramingIsRefusedForTheWholePacket) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  NetConnection* conn = Conn(1);
  const Bytes packets[] = {
      {kNetProtocolVersion + 1, 2, 0, 0},  // another version
      {},                                   // nothing at all
      {kNetProtocolVersion, 2, 9, 0},       // a length past the packet
      {kNetProtocolVersion, 2},             // a cut header
  };
  for (const Bytes& p : packets) {
    uint64_t before = conn->refusals(NetRefusal::BadFrame);
    // SendPacket sends the bytes as given, where Send would add correct framing. The third packet
    // announces nine bytes of payload and has none.
    peer.SendPacket(p);
    EXPECT_TRUE(Until([&] { return conn->refusals(NetRefusal::BadFrame) > before; }, 2)) << p.size();
  }
}

TEST_F(Host, RepeatOffendersAreDisconnected) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  // The twenty refusals of the test above leave a client connected; these thirty, sent back to
  // back to an id that does not exist, do not.
  for (int i = 0; i < 30; ++i) peer.Send(NetMessage::Command, CommandBytes(999, 0, kCmdBump, {1}));
  ASSERT_TRUE(Until([&] { return peer.disconnected; }));
  EXPECT_EQ(peer.cause, NetDisconnectCause::Misbehaving);
  ASSERT_TRUE(Until([&] { return layer->playerCount() == 1; }));
  // Its player object went with it.
  EXPECT_EQ(layer->objects().size(), 1u);
}

TEST_F(Host, EachConnectionHasAMessageBudget) {
  // Starts from the layer's own limits and changes two. Offences are raised because at least forty
  // of the sixty commands below will be refused, and thirty are enough to disconnect a client
  // under the normal limit.
  NetLimits limits = layer->limits();
  limits.messagesPerSecond = 10;
  limits.maxOffences = 1000;
  layer->SetLimits(limits);
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  uint32_t mine = NetIdOfPlayer(1);
  // Sixty commands in one packet: the burst (twice the rate, less what joining used) gets through.
  Bytes packet{kNetProtocolVersion};
  NetWriter cmd = CommandBytes(mine, 0, kCmdBump, {1});
  for (int i = 0; i < 60; ++i) {
    packet.push_back(static_cast<uint8_t>(NetMessage::Command));
    packet.push_back(static_cast<uint8_t>(cmd.size()));
    packet.push_back(0);
    packet.insert(packet.end(), cmd.bytes().begin(), cmd.bytes().end());
  }
  // Sent as one packet, the commands are charged at almost the same moment, so the budget has
  // little time to refill between them.
  peer.SendPacket(packet);
  NetConnection* conn = Conn(1);
  // Sixty commands plus the Hello, Ready and AddPlayer of the join make 63; refused messages are
  // counted as received too.
  ASSERT_TRUE(Until([&] { return conn->messagesReceived() >= 63; }));
  NetProbe* probe = ProbeOf(mine);
  // Each command adds 1, so bumps is the number that ran. The burst is 2 * 10 = 20, of which
  // joining used up to three, and time passed since may have refilled some, hence a range and not
  // an exact figure.
  EXPECT_GT(probe->bumps, 10);
  EXPECT_LE(probe->bumps, 20);
  // No command is lost silently: each one either ran or was counted as rate limited.
  EXPECT_EQ(static_cast<uint64_t>(probe->bumps) + conn->refusals(NetRefusal::RateLimited), 60u);
}

TEST_F(Host, TheConnectionLimitCountsConnectionsStillIntroducingThemselves) {
  ASSERT_TRUE(StartHost(2));  // the host's own and one more
  RawNetPeer first, second;
  // JoinRaw would run the whole handshake, and this test has to stop between connecting and the
  // hello. Until pumps only the peers listed here, so they have to be added by hand.
  peers = {&first, &second};
  ASSERT_TRUE(first.Connect(layer->serverPort()));
  ASSERT_TRUE(Until([&] { return first.connected; }));
  // The first has not said hello yet; the second still finds the host full.
  ASSERT_TRUE(second.Connect(layer->serverPort()));
  ASSERT_TRUE(Until([&] { return second.disconnected; }));
  EXPECT_EQ(second.cause, NetDisconnectCause::Full);
  NetWriter hello;
  hello.WriteUInt16(kNetProtocolVersion);
  // Turning the second away must not disturb the first, which can still finish its introduction in
  // the slot it held.
  first.Send(NetMessage::Hello, hello);
  ASSERT_TRUE(Until([&] { return !first.Of(NetMessage::Welcome).empty(); }));
  EXPECT_EQ(layer->playerCount(), 2);
}

TEST_F(Host, TheSessionManagerRefusesInItsConnectCallback) {
  ASSERT_TRUE(StartHost());
  // From here on the handler disconnects each newcomer from inside OnServerConnect, while the
  // layer is still in the middle of accepting it.
  handler.refuseConnections = true;
  RawNetPeer peer;
  peers = {&peer};
  ASSERT_TRUE(peer.Connect(layer->serverPort()));
  // The link itself comes up as usual; the client learns of the refusal from the disconnect that
  // follows and its cause.
  ASSERT_TRUE(Until([&] { return peer.connected; }));
  NetWriter hello;
  hello.WriteUInt16(kNetProtocolVersion);
  peer.Send(NetMessage::Hello, hello);
  ASSERT_TRUE(Until([&] { return peer.disconnected; }));
  EXPECT_EQ(peer.cause, NetDisconnectCause::Refused);
  // The refusal has to take effect before the layer goes on to the welcome, or the client would
  // believe it had joined.
  EXPECT_TRUE(peer.Of(NetMessage::Welcome).empty());
  EXPECT_EQ(layer->playerCount(), 1);
}

TEST_F(Host, MessagesBeforeTheHelloAndOtherVersionsAreTurnedAway) {
  ASSERT_TRUE(StartHost());
  RawNetPeer early, old;
  peers = {&early, &old};
  ASSERT_TRUE(early.Connect(layer->serverPort()));
  ASSERT_TRUE(Until([&] { return early.connected; }));
  early.Send(NetMessage::Ready);
  // Layer-wide refusals are an array indexed by reason. An early Ready is only counted here;
  // nothing in this test expects the peer to be cut off for it.
  ASSERT_TRUE(Until([&] { return layer->stats().refusals[static_cast<size_t>(NetRefusal::NotReady)] == 1; }));
  // The version is also given when connecting, so this peer is turned away without having sent a
  // hello.
  ASSERT_TRUE(old.Connect(layer->serverPort(), kNetProtocolVersion + 1));
  ASSERT_TRUE(Until([&] { return old.disconnected; }));
  EXPECT_EQ(old.cause, NetDisconnectCause::Version);
}

TEST_F(Host, ALeavingClientTakesItsObjectsAndTheOthersHearOfIt) {
  ASSERT_TRUE(StartHost());
  RawNetPeer a, b;
  JoinRaw(a);
  JoinRaw(b);
  // Taken while the player still exists; once the connection is gone NetIdOfPlayer would return 0.
  uint32_t aPlayer = NetIdOfPlayer(1);
  EXPECT_EQ(layer->playerCount(), 3);
  a.received.clear();
  // Clears the spawns from the join, so a Destroy found later is the result of the departure.
  b.received.clear();
  layer->FindConnection(1)->Disconnect(NetDisconnectCause::Refused);
  // Both ends are awaited together, because the two peers may get their news in different frames.
  ASSERT_TRUE(Until([&] { return a.disconnected && !b.Of(NetMessage::Destroy).empty(); }));
  Bytes destroy = b.Of(NetMessage::Destroy)[0];
  NetReader d(destroy);
  EXPECT_EQ(d.ReadPackedUInt32(), aPlayer);
  EXPECT_EQ(layer->FindObject(aPlayer), nullptr);
  EXPECT_EQ(layer->playerCount(), 2);
}

TEST_F(Host, ASceneChangeReadiesClientsAgainAndNamesTheScenesObjects) {
  ASSERT_TRUE(StartHost());
  RawNetPeer peer;
  JoinRaw(peer);
  // Forgets the spawns and the SpawnsDone of the first scene; without this the later wait for
  // SpawnsDone would end at once.
  peer.received.clear();
  layer->ServerChangeScene("NetArena");
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::SceneChange).empty(); }));
  Bytes change = peer.Of(NetMessage::SceneChange)[0];
  NetReader s(change);
  EXPECT_EQ(s.ReadString(), "NetArena");
  // The load is not finished when ServerChangeScene returns, so the scene's objects are looked up
  // only after the server's callback has been recorded.
  ASSERT_TRUE(Until([&] {
    return std::find(handler.calls.begin(), handler.calls.end(), "OnServerSceneChanged NetArena") != handler.calls.end();
  }));
  // The scene's referee is networked on the server, with authority there.
  SceneObject* referee = SceneObject::Find("Referee");
  ASSERT_NE(referee, nullptr);
  auto* id = referee->GetComponent<NetworkIdentity>();
  EXPECT_TRUE(id->spawned() && id->isServer() && id->hasAuthority());
  // The players (kept across scene loads) came along; the client gets everything once it is ready.
  EXPECT_EQ(layer->objects().size(), 3u);
  // The peer answers the scene change with a new Ready, just as it did after the welcome, and the
  // server then sends its objects again.
  peer.Send(NetMessage::Ready);
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::SpawnsDone).empty(); }));
  bool sawReferee = false;
  // The order of the spawns is left open, so the referee is picked out by its scene id, the second
  // number in the message.
  for (const Bytes& spawn : peer.Of(NetMessage::Spawn)) {
    NetReader r(spawn);
    uint32_t netId = r.ReadPackedUInt32();
    if (r.ReadPackedUInt32() == 7) {
      sawReferee = true;
      EXPECT_EQ(netId, id->netId());
      EXPECT_EQ(r.ReadString(), "");
    }
  }
  EXPECT_TRUE(sawReferee);
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// Runs the server without a client of its own, to show what changes when no local client can send
// commands or hear calls.
class Dedicated : public NetTest {};

TEST_F(Dedicated, ADedicatedServersOwnCommandsGoNowhereAndItsCallsAndListsReachTheClients) {
  NetServerOptions o;
  o.bindAddress = "127.0.0.1";
  ASSERT_TRUE(layer->StartServer(o));
  EXPECT_TRUE(layer->serverActive());
  EXPECT_FALSE(layer->clientActive());
  RawNetPeer peer;
  JoinRaw(peer);
  // The first remote client is connection 1 here too, although there is no host client holding 0.
  uint32_t mine = NetIdOfPlayer(1);
  NetProbe* probe = ProbeOf(mine);
  // The server's own copy has no client to send from.
  probe->CmdBump(1);
  EXPECT_TRUE(world.log().ContainsExact("Command function CmdBump called on server."));
  EXPECT_EQ(probe->bumps, 0);
  // A call from the server goes to the clients only (no local client runs it).
  peer.received.clear();
  probe->RpcPing(4);
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::Rpc).empty(); }));
  // By now the peer has received the call, so an empty list means that it was not run here, and
  // not that it is still on its way.
  EXPECT_TRUE(probe->pings.empty());
  // A whole-list replacement travels in the next delta under the list's bit.
  probe->samples.Assign({7, 8});
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::State).empty(); }));
  NetWriter delta;
  delta.WritePackedUInt32(mine);
  delta.WriteByte(0);
  // One byte of mask, two of count and one for each of the items 7 and 8 make five. Bit 4 alone is
  // set, so neither score nor label is in the message.
  delta.WriteUInt16(5);
  delta.WriteByte(4);
  delta.WriteUInt16(2);
  delta.WriteByte(7);
  delta.WriteByte(8);
  EXPECT_EQ(peer.Of(NetMessage::State)[0], delta.bytes());
  layer->StopServer();
  EXPECT_FALSE(world.engine().realtimePacingHeld());
}

TEST_F(Dedicated, CallsSentWhereNoServerRunsAreLoggedAndDropped) {
  // No session at all: a call has no server to go from, a command no client.
  SceneObject* obj = SceneObject::Create("Loose");
  obj->AddComponent<NetworkIdentity>();
  auto* probe = obj->AddComponent<NetProbe>();
  // Both calls have to return normally on an object that was never spawned, leaving only a log
  // line behind.
  probe->RpcPing(1);
  probe->CmdBump(1);
  // The texts name a client and a server although neither is running: the call is judged by the
  // side that is missing.
  EXPECT_TRUE(world.log().ContainsExact("RPC Function RpcPing called on client."));
  EXPECT_TRUE(world.log().ContainsExact("Command function CmdBump called on server."));
  EXPECT_TRUE(probe->pings.empty());
  EXPECT_EQ(probe->bumps, 0);
}

}  // namespace
}  // namespace wv::test
