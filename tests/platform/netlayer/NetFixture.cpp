/*
 * Provides the common ground of the network tests: a probe component that encodes its own state, a
 * handler that records callbacks and makes players, and a fixture that runs the server's world and
 * the raw peers on one thread. The fixture's constructor sets up the layer and loads a first
 * scene; a test then starts a server and joins its peers. Joining goes through Hello, Welcome,
 * Ready, SpawnsDone and AddPlayer, the last of which ends in the handler. Nothing moves unless
 * Until pumps the listed peers and steps the world.
 */
#include "NetFixture.h"

#include <chrono>
#include <thread>

#include "core/SceneObject.h"
#include "core/Template.h"
#include "core/TypeRegistry.h"
#include "netlayer/NetCalls.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetlayerModule.h"
#include "netlayer/NetworkIdentity.h"

namespace wv::test {

// A full state is all three fields with no mask; a delta is the mask and then the marked fields in
// bit order. OnDeserialize reads in the same order, so the two have to change together. The result
// tells whether anything was marked.
bool NetProbe::OnSerialize(NetWriter& w, bool initial) {
  if (initial) {
    w.WritePackedInt32(score);
    w.WriteString(label);
    samples.WriteAll(w);
    return true;
  }
  w.WritePackedUInt32(syncVarDirtyBits());
  if (syncVarDirtyBits() & 1) w.WritePackedInt32(score);
  if (syncVarDirtyBits() & 2) w.WriteString(label);
  if (syncVarDirtyBits() & 4) samples.WriteAll(w);
  return syncVarDirtyBits() != 0;
}

// Reads into locals first and assigns only after Finish succeeds, so a damaged message cannot
// leave the score new and the label old. The list follows the same plan: ReadAll first, CommitRead
// at the end.
bool NetProbe::OnDeserialize(NetReader& r, bool initial) {
  // A full state carries no mask, so 7 = 1 + 2 + 4 stands for all three fields.
  uint32_t mask = initial ? 7 : r.ReadPackedUInt32();
  int32_t s = score;
  std::string l = label;
  if (mask & 1) s = r.ReadPackedInt32();
  if (mask & 2) l = r.ReadString();
  if ((mask & 4) && !samples.ReadAll(r)) return false;
  // A failed read sticks in the reader, so this one check covers the reads above as well as
  // leftover bytes.
  if (!r.Finish()) return false;
  score = s;
  label = l;
  if (mask & 4) samples.CommitRead();
  return true;
}

// Runs again for every test, since each fixture asks for its options anew, so registering the same
// types and ids repeatedly has to be harmless.
void RegisterNetProbeTypes() {
  RegisterNetlayerTypes();
  auto& r = TypeRegistry::Get();
  r.ComponentType<NetProbe>("NetProbe").base<NetworkBehaviour>().field("label", &NetProbe::label);
  r.ComponentType<NetOther>("NetOther").base<NetworkBehaviour>();
  NetCalls::Command(kCmdBump, "CmdBump", &NetProbe::RunCmdBump);
  NetCalls::Command(kCmdLabel, "CmdLabel", &NetProbe::RunCmdLabel);
  NetCalls::Command(kCmdPath, "CmdPath", &NetProbe::RunCmdPath);
  NetCalls::Command(kCmdAim, "CmdAim", &NetProbe::RunCmdAim);
  NetCalls::Rpc(kRpcPing, "RpcPing", &NetProbe::RunRpcPing);
  NetCalls::Command(kCmdOther, "CmdOther", &NetOther::RunCmdOther);
}

EngineOptions NetFixtureOptions() {
  // The fixture's world is built from these options, so registering here gets the types in place
  // before the world exists.
  RegisterNetProbeTypes();
  EngineOptions o;
  o.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/netlayer/content";
  return o;
}

// ---------------------------------------------------------------- handler

void RecordingHandler::OnServerConnect(NetConnection& conn) {
  calls.push_back("OnServerConnect " + std::to_string(conn.connectionId()));
  // Recorded first, so a refused connection still shows up in the calls.
  if (refuseConnections) conn.Disconnect(NetDisconnectCause::Refused);
}

void RecordingHandler::OnServerAddPlayer(NetConnection& conn) {
  calls.push_back("OnServerAddPlayer " + std::to_string(conn.connectionId()));
  std::string error;
  auto tmpl = Assets::Load<Template>("NetProbe", &error);
  ASSERT_TRUE(tmpl) << error;
  SceneObject* player = NetLayer::Instantiate(*tmpl);
  // Without this a scene change would take the players away with the old scene.
  SurviveSceneLoads(player);
  NetLayer::Get()->AddPlayerForConnection(conn, player);
}

void RecordingHandler::OnServerDisconnect(NetConnection& conn) {
  calls.push_back("OnServerDisconnect " + std::to_string(conn.connectionId()));
  NetSessionHandler::OnServerDisconnect(conn);
}

void RecordingHandler::OnClientConnect(NetConnection& conn) {
  calls.push_back("OnClientConnect");
  NetSessionHandler::OnClientConnect(conn);
}

void RecordingHandler::OnClientDisconnect(NetConnection& conn, NetDisconnectCause cause) {
  calls.push_back(std::string("OnClientDisconnect ") + NetDisconnectCauseName(cause));
  NetSessionHandler::OnClientDisconnect(conn, cause);
}

void RecordingHandler::OnClientError(NetConnection& conn, NetError error) {
  calls.push_back(std::string("OnClientError ") + NetErrorName(error));
  NetSessionHandler::OnClientError(conn, error);
}

void RecordingHandler::OnServerSceneChanged(const std::string& scene) {
  calls.push_back("OnServerSceneChanged " + scene);
}

void RecordingHandler::OnClientSceneChanged(NetConnection& conn) {
  calls.push_back("OnClientSceneChanged");
  NetSessionHandler::OnClientSceneChanged(conn);
}

// ---------------------------------------------------------------- the test base

NetTest::NetTest() {
  layer = InstallNetlayer(world.engine());
  layer->SetHandler(&handler);
  layer->RegisterSpawnable("NetProbe");
  layer->AllowScene("NetLobby");
  layer->AllowScene("NetArena");
  std::string error;
  EXPECT_TRUE(world.engine().LoadSceneNow("NetLobby", &error)) << error;
}

// The handler is a member declared after the world, so it is destroyed first; the layer has to let
// go of it here. The sessions are stopped before that, while their callbacks still have a handler
// to reach.
NetTest::~NetTest() {
  layer->StopClient();
  layer->StopServer();
  layer->SetHandler(nullptr);
}

// The condition is tested before the deadline, so it gets at least one try, and a result that
// arrives in the last frame still counts. The short sleep gives the sockets time to deliver.
bool NetTest::Until(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (RawNetPeer* p : peers) p->Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool NetTest::StartHost(int maxConnections) {
  NetServerOptions o;
  o.bindAddress = "127.0.0.1";
  o.maxConnections = maxConnections;
  return layer->StartHost(o);
}

// The peer is kept by pointer, so it has to outlive every later Until in the test. A failed ASSERT
// leaves only this function, and the test itself goes on.
void NetTest::JoinRaw(RawNetPeer& peer, bool addPlayer) {
  peers.push_back(&peer);
  ASSERT_TRUE(peer.Connect(layer->serverPort()));
  ASSERT_TRUE(Until([&] { return peer.connected; }));
  NetWriter hello;
  hello.WriteUInt16(kNetProtocolVersion);
  peer.Send(NetMessage::Hello, hello);
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::Welcome).empty(); }));
  peer.Send(NetMessage::Ready);
  ASSERT_TRUE(Until([&] { return !peer.Of(NetMessage::SpawnsDone).empty(); }));
  if (addPlayer) {
    // The Ready may already have brought spawns of other objects, so the new player is recognised
    // by the count going up, for example from 1 to 2 on a host.
    size_t spawns = peer.Of(NetMessage::Spawn).size();
    peer.Send(NetMessage::AddPlayer);
    ASSERT_TRUE(Until([&] { return peer.Of(NetMessage::Spawn).size() > spawns; }));
  }
}

// Null when the id is unknown or the object has no probe.
NetProbe* NetTest::ProbeOf(uint32_t netId) const {
  NetworkIdentity* id = layer->FindObject(netId);
  return id ? id->gameObject()->GetComponent<NetProbe>() : nullptr;
}

// Returns 0 when there is no such connection or it has no player yet.
uint32_t NetTest::NetIdOfPlayer(int connectionId) const {
  NetConnection* c = layer->FindConnection(connectionId);
  return c && c->playerObject() ? c->playerObject()->netId() : 0;
}

NetWriter CommandBytes(uint32_t netId, uint8_t component, int32_t id, const Bytes& args) {
  NetWriter w;
  w.WritePackedUInt32(netId);
  w.WriteByte(component);
  w.WriteInt32(id);
  // The arguments are added as they are, with no length or check, so a test can cut them short or
  // add too many.
  w.WriteBytes(args);
  return w;
}

}  // namespace wv::test
