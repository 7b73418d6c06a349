// A client of a server that speaks the wire protocol by hand: what it makes
// of spawns, deltas, list changes and calls, and what it refuses to take.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetworkIdentity.h"

namespace wv::test {
namespace {

// Plays the server by hand through a raw peer, so tests can send messages that a real server would
// not. The peer records what the client sends, and Of looks it up by kind.
class Client : public NetTest {
 protected:
  // A client of `server`, welcomed; returns once it has asked for its player.
  void Connect() {
    peers.push_back(&server);
    uint16_t port = server.Listen();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(layer->StartClient("127.0.0.1", port));
    // The handshake goes hello, welcome, then a request for a player. A failed assertion returns
    // from Connect alone, not from the test.
    ASSERT_TRUE(Until([&] { return !server.Of(NetMessage::Hello).empty(); }));
    NetWriter welcome;
    // The connection id handed to the client, which the first test reads back.
    welcome.WritePackedUInt32(5);
    server.Send(NetMessage::Welcome, welcome);
    ASSERT_TRUE(Until([&] { return !server.Of(NetMessage::AddPlayer).empty(); }));
  }
  // A spawn of a NetProbe with its full state.
  static NetWriter Spawn(uint32_t netId, uint8_t flags, int32_t score, const std::string& label,
                         const std::string& asset = "NetProbe", uint32_t sceneId = 0, uint8_t components = 1) {
    // Full state in reading order: score, label, then the list as a 16-bit count of 2 followed by
    // the items 1 and 2.
    NetWriter state;
    state.WritePackedInt32(score);
    state.WriteString(label);
    state.WriteUInt16(2);
    state.WritePackedInt32(1);
    state.WritePackedInt32(2);
    NetWriter w;
    // The order of these fields is the wire format: net id, scene id, asset, flags, position,
    // rotation, component count.
    w.WritePackedUInt32(netId);
    w.WritePackedUInt32(sceneId);
    w.WriteString(asset);
    w.WriteByte(flags);
    w.WriteVector3({4, 5, 6});
    w.WriteQuaternion({});
    w.WriteByte(components);
    // Every component gets the same state behind its own length. Asking for 2 makes a message with
    // one component more than the NetProbe template has, which a refusal case uses.
    for (uint8_t i = 0; i < components; ++i) {
      w.WriteUInt16(static_cast<uint16_t>(state.size()));
      w.WriteBytes(state.bytes());
    }
    return w;
  }
  NetProbe* Probe(uint32_t netId) { return ProbeOf(netId); }
  // The counters only matter as differences: callers note the value first, as one reason can occur
  // several times in a session.
  uint64_t Refused(NetRefusal r) const { return layer->stats().refusals[static_cast<size_t>(r)]; }

  RawNetPeer server;
};

TEST_F(Client, ASpawnMakesTheObjectWithItsStateAndFlagsAndItsOwnerSendsCommands) {
  Connect();
  EXPECT_EQ(handler.calls[0], "OnClientConnect");
  EXPECT_EQ(layer->clientConnection()->connectionId(), 5);
  server.Send(NetMessage::Spawn, Spawn(40, kSpawnAuthority | kSpawnLocalPlayer, 7, "seven"));
  ASSERT_TRUE(Until([&] { return Probe(40) != nullptr; }));
  NetProbe* p = Probe(40);
  NetworkIdentity* id = p->netIdentity();
  EXPECT_TRUE(id->isClient() && id->hasAuthority() && id->isLocalPlayer() && !id->isServer());
  // The order matters: the object starts on the client before it gains authority, and becomes the
  // local player last.
  EXPECT_EQ(p->events, (std::vector<std::string>{"OnStartClient", "OnStartAuthority", "OnStartLocalPlayer"}));
  EXPECT_EQ(p->score, 7);
  EXPECT_EQ(p->label, "seven");
  EXPECT_EQ(p->samples.items(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(p->transform()->position().y, 5);
  EXPECT_EQ(layer->clientConnection()->playerObject(), id);

  // A delta with bit 2, a list insert that pushes the oldest out, a call.
  NetWriter state;
  state.WritePackedUInt32(40);
  state.WriteByte(0);
  // Length of the delta that follows: 1 byte of mask, 2 bytes of string length and 3 letters.
  state.WriteUInt16(6);
  // Names the label alone, so the score must still be 7 afterwards.
  state.WriteByte(2);
  state.WriteString("new");
  server.Send(NetMessage::State, state);
  NetWriter op;
  op.WritePackedUInt32(40);
  op.WriteByte(0);
  op.WriteInt32(kListSamples);
  op.WriteByte(static_cast<uint8_t>(NetListOp::Insert));
  op.WritePackedUInt32(0);
  op.WritePackedInt32(9);
  server.Send(NetMessage::ListOp, op);
  // Sent twice on purpose: {1, 2} becomes {9, 1, 2}, then {9, 9, 1, 2}, and the limit of three
  // cuts off the 2.
  server.Send(NetMessage::ListOp, op);
  NetWriter rpc;
  rpc.WritePackedUInt32(40);
  rpc.WriteByte(0);
  rpc.WriteInt32(kRpcPing);
  rpc.WritePackedInt32(-3);
  server.Send(NetMessage::Rpc, rpc);
  // The call was sent last, so once it has arrived the delta and the list changes before it should
  // have been handled too.
  ASSERT_TRUE(Until([&] { return !p->pings.empty(); }));
  EXPECT_EQ(p->label, "new");
  EXPECT_EQ(p->score, 7);
  EXPECT_EQ(p->samples.items(), (std::vector<int32_t>{9, 9, 1}));  // at most three kept
  EXPECT_EQ(p->pings, (std::vector<int32_t>{-3}));

  p->CmdBump(2);
  ASSERT_TRUE(Until([&] { return !server.Of(NetMessage::Command).empty(); }));
  NetWriter arg;
  arg.WritePackedInt32(2);
  // Compares the whole message: net id 40, component 0, the command's id and the packed argument.
  EXPECT_EQ(server.Of(NetMessage::Command)[0], CommandBytes(40, 0, kCmdBump, arg.bytes()).bytes());
  EXPECT_EQ(p->bumps, 0);  // it runs on the server, not here
}

TEST_F(Client, EverythingAServerMayNotSendIsRefusedAndCounted) {
  Connect();
  // One valid object without authority, so the cases below can go wrong in one respect at a time.
  server.Send(NetMessage::Spawn, Spawn(40, 0, 0, ""));
  ASSERT_TRUE(Until([&] { return Probe(40) != nullptr; }));
  // The length always matches the delta, so a refusal comes from the content and not from a wrong
  // size.
  auto state = [](uint32_t netId, uint8_t comp, const Bytes& delta) {
    NetWriter w;
    w.WritePackedUInt32(netId);
    w.WriteByte(comp);
    w.WriteUInt16(static_cast<uint16_t>(delta.size()));
    w.WriteBytes(delta);
    return w.bytes();
  };
  auto call = [](NetMessage, uint32_t netId, uint8_t comp, int32_t id, const Bytes& rest) {
    NetWriter w;
    w.WritePackedUInt32(netId);
    w.WriteByte(comp);
    w.WriteInt32(id);
    w.WriteBytes(rest);
    return w.bytes();
  };
  struct Case {
    const char* what;
    NetMessage kind;
    Bytes payload;
    NetRefusal reason;
  };
  // Each entry breaks one rule and names the reason expected. For example {1, 3} is a whole delta
  // and a further 3 is left over, while the list has two items, so index 9 is past its end.
  const Case cases[] = {
      {"a delta for an unknown object", NetMessage::State, state(41, 0, {1, 3}), NetRefusal::UnknownObject},
      {"a delta for a missing component", NetMessage::State, state(40, 3, {1, 3}), NetRefusal::WrongComponent},
      {"a delta with bytes left over", NetMessage::State, state(40, 0, {1, 3, 3}), NetRefusal::TrailingBytes},
      {"a delta with lead byte 253", NetMessage::State, state(40, 0, {253}), NetRefusal::BadPackedLead},
      {"a template that is not spawnable", NetMessage::Spawn, Spawn(42, 0, 0, "", "Unlisted").bytes(),
       NetRefusal::BadValue},
      {"a spawn with too many components", NetMessage::Spawn, Spawn(43, 0, 0, "", "NetProbe", 0, 2).bytes(),
       NetRefusal::WrongComponent},
      {"a spawn of an unknown scene object", NetMessage::Spawn, Spawn(44, 0, 0, "", "", 99).bytes(),
       NetRefusal::UnknownObject},
      {"a scene that is not the session's", NetMessage::SceneChange, Bytes{4, 0, 'N', 'o', 'p', 'e'},
       NetRefusal::BadValue},
      {"a command", NetMessage::Command, call(NetMessage::Command, 40, 0, kCmdBump, {1}), NetRefusal::UnknownMessage},
      {"another component's call", NetMessage::Rpc, call(NetMessage::Rpc, 40, 0, kCmdOther, {}),
       NetRefusal::WrongComponent},
      {"a call with bytes left over", NetMessage::Rpc, call(NetMessage::Rpc, 40, 0, kRpcPing, {1, 1}),
       NetRefusal::TrailingBytes},
      {"a list change past the end", NetMessage::ListOp,
       call(NetMessage::ListOp, 40, 0, kListSamples, {static_cast<uint8_t>(NetListOp::Set), 9, 1}),
       NetRefusal::BadValue},
      {"an unknown list", NetMessage::ListOp, call(NetMessage::ListOp, 40, 0, 5, {4, 0}), NetRefusal::WrongComponent},
      {"a destroy of an unknown object", NetMessage::Destroy, Bytes{77}, NetRefusal::UnknownObject},
      {"a second welcome", NetMessage::Welcome, Bytes{5}, NetRefusal::UnknownMessage},
      {"a client's message", NetMessage::AddPlayer, Bytes{}, NetRefusal::UnknownMessage},
  };
  // The cases share one connection, and the session must survive them: clientActive is checked at
  // the end. The next test shows that 30 bad messages end a session, so a much longer table would
  // need a second connection.
  for (const Case& c : cases) {
    // Several cases share a reason, so the count is read before each send and must grow.
    uint64_t before = Refused(c.reason);
    server.Send(c.kind, c.payload);
    EXPECT_TRUE(Until([&] { return Refused(c.reason) > before; }, 2)) << c.what;
  }
  EXPECT_TRUE(world.log().Contains("Command CmdBump called on client."));
  EXPECT_EQ(Probe(42), nullptr);
  EXPECT_EQ(Probe(43), nullptr);
  // The delta with a spare byte and the calls with faults must leave nothing behind, not even the
  // part that could be read.
  EXPECT_EQ(Probe(40)->score, 0);
  EXPECT_TRUE(Probe(40)->pings.empty());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "NetLobby");
  EXPECT_TRUE(layer->clientActive());
}

TEST_F(Client, AServerThatKeepsSendingBadMessagesIsLeft) {
  Connect();
  server.Send(NetMessage::Spawn, Spawn(40, kSpawnAuthority | kSpawnLocalPlayer, 0, ""));
  ASSERT_TRUE(Until([&] { return Probe(40) != nullptr; }));
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<NetProbe> p = Probe(40);
  // A static counter keeps its value from earlier tests, so only the increase is checked.
  int destroys = NetProbe::networkDestroys;
  for (int i = 0; i < 30; ++i) server.Send(NetMessage::Destroy, Bytes{99});
  ASSERT_TRUE(Until([&] { return !layer->clientActive(); }));
  EXPECT_EQ(handler.calls.back(), "OnClientDisconnect misbehaving");
  EXPECT_EQ(NetProbe::networkDestroys, destroys + 1);
  // Destroyed objects are gone after a step, so the reference is tested once one has run.
  world.Step();
  EXPECT_FALSE(p);  // the client's objects went with the session
  ASSERT_TRUE(Until([&] { return server.disconnected; }));
  // The end of the session must also let go of any hold on the engine's pacing.
  EXPECT_FALSE(world.engine().realtimePacingHeld());
}

TEST_F(Client, TheServersSceneChangeLoadsHidesItsObjectsUntilTheyAreNamedAndReportsReady) {
  Connect();
  // A Ready may already have come during Connect, so the test waits for one more than the present
  // number.
  size_t readies = server.Of(NetMessage::Ready).size();
  // A string on the wire is a 16-bit length, low byte first, and then the letters: 8 for NetArena.
  Bytes change{8, 0, 'N', 'e', 't', 'A', 'r', 'e', 'n', 'a'};
  server.Send(NetMessage::SceneChange, change);
  ASSERT_TRUE(Until([&] { return server.Of(NetMessage::Ready).size() > readies; }));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "NetArena");
  SceneObject* referee = SceneObject::Find("Referee");
  // Find does not return the object while it is inactive; it waits for the server to name it.
  EXPECT_EQ(referee, nullptr);  // hidden
  // An empty asset with scene id 7 picks the object already in the scene, so no template is used.
  server.Send(NetMessage::Spawn, Spawn(70, 0, 3, "ref", "", 7));
  ASSERT_TRUE(Until([&] { return Probe(70) != nullptr; }));
  NetProbe* p = Probe(70);
  EXPECT_EQ(p->gameObject()->name(), "Referee");
  EXPECT_TRUE(p->gameObject()->activeInHierarchy());
  EXPECT_EQ(p->score, 3);
  // Without flags in the spawn, neither the authority nor the local player event follows.
  EXPECT_EQ(p->events, (std::vector<std::string>{"OnStartClient"}));
}

TEST_F(Client, AnAnsweredConnectionThatIsRefusedIsAnErrorAndSoIsSilence) {
  // Connect is not used here because it would send the welcome that this test must hold back.
  peers.push_back(&server);
  uint16_t port = server.Listen();
  ASSERT_TRUE(layer->StartClient("127.0.0.1", port));
  ASSERT_TRUE(Until([&] { return !server.Of(NetMessage::Hello).empty(); }));
  // The raw server has no way to refuse but to go; the client hears it before any welcome.
  server.Close(NetDisconnectCause::Refused);
  ASSERT_TRUE(Until([&] { return !layer->clientActive(); }, 15));
  // Checks the beginning of the entry, since the text after it is not part of this test.
  EXPECT_EQ(handler.calls.back().rfind("OnClientError", 0), 0u);

  NetLimits limits = layer->limits();
  // A short limit keeps the wait for the timeout brief; it is set before the next start.
  limits.connectSeconds = 0.3;
  layer->SetLimits(limits);
  RawNetPeer quiet;  // listens and never answers the transport's handshake either
  // Listening yields a port number, and closing again leaves nobody there to answer, so the
  // attempt can end only by running out of time.
  uint16_t closed = quiet.Listen();
  quiet.Close();
  ASSERT_TRUE(layer->StartClient("127.0.0.1", closed));
  ASSERT_TRUE(Until([&] { return !layer->clientActive(); }, 5));
  EXPECT_EQ(handler.calls.back(), "OnClientError timeout");
}

}  // namespace
}  // namespace wv::test
