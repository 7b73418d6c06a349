/*
 * Runs the game's host, the raw clients and the matchmaker within one test process, with Until as
 * the motor: each pass pumps the peers, tests the condition and steps the world. Join builds on it
 * to take a peer through the handshake, and SpawnsOf decodes what that peer has received. A host
 * must be running before Join, and ServeMatchmaker must come before a matchmaking session is
 * started. The store is shared with the service, so tests can fill it or read it directly.
 */
#include "SessionFixture.h"

#include <chrono>
#include <thread>

#include "core/Settings.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetworkIdentity.h"

namespace wv::test {

// The manager lists its points by path, in the order in which the tests expect players to be
// placed: the host at x -40, the first client at x 40.
const char* kMatchStandIn = R"({"name": "ZurodEdor_Iviva", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]},
  {"name": "SpawnPoints", "children": [
    {"name": "SpawnPoint1", "position": [-40, 0.6, -40], "components": [{"$type": "SpawnPoint"}]},
    {"name": "SpawnPoint2", "position": [40, 0.6, 40], "components": [{"$type": "SpawnPoint"}]},
    {"name": "SpawnPoint3", "position": [40, 0.6, -40], "components": [{"$type": "SpawnPoint"}]},
    {"name": "SpawnPoint4", "position": [-40, 0.6, 40], "components": [{"$type": "SpawnPoint"}]}]},
  {"name": "SpawnManager", "components": [{"$type": "SpawnManager", "spawnPoints": [
    "SpawnPoints/SpawnPoint1", "SpawnPoints/SpawnPoint2", "SpawnPoints/SpawnPoint3", "SpawnPoints/SpawnPoint4"]}]}
]})";

NetSession::NetSession() : MenuScene({{"ZurodEdor_Iviva", kMatchStandIn}}) {
  Settings::Set("network.reachability", Value("lan"));
  Settings::Set("net.bindAddress", Value("127.0.0.1"));
  Settings::Set("matchmaker.address", Value("http://127.0.0.1:9"));  // nothing there unless a test serves one
  Settings::Set("matchmaker.timeoutSeconds", Value(3));
}

NetSession::~NetSession() {
  // The session leaves first, while the service still runs. Disconnect may keep the server up
  // until the matchmaker answers, so the layer is then stopped outright, and the service goes
  // last.
  if (NetworkManager::s_Instance) NetworkManager::s_Instance->Disconnect();
  if (NetLayer* l = NetLayer::Get()) {
    l->StopClient();
    l->StopServer();
    l->StopMatchMaker();
  }
  if (matchmaker) matchmaker->Stop();
}

void NetSession::ServeMatchmaker() {
  matchmaker = std::make_unique<mm::MatchmakerServer>(store, mm::ServerOptions{});
  std::string error;
  ASSERT_TRUE(matchmaker->Start(error)) << error;
  // The port is known only once the service has started, so the setting cannot be written earlier.
  Settings::Set("matchmaker.address", Value("http://127.0.0.1:" + std::to_string(matchmaker->port())));
}

bool NetSession::Until(const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    for (RawNetPeer* p : peers) p->Pump();
    // Tested before the deadline, so a condition already true returns without a step and one met
    // on the last pass still counts.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    world.Step();
    // Gives the sockets and the service real time to work between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<SpawnSeen> SpawnsOf(const RawNetPeer& peer) {
  std::vector<SpawnSeen> out;
  for (const Bytes& b : peer.Of(NetMessage::Spawn)) {
    NetReader r(b);
    SpawnSeen s;
    s.netId = r.ReadPackedUInt32();
    s.sceneId = r.ReadPackedUInt32();
    s.asset = r.ReadString();
    s.flags = r.ReadByte();
    // Position and rotation are read only to move the cursor to the component states.
    r.ReadVector3();
    r.ReadQuaternion();
    uint8_t count = r.ReadByte();
    if (count > 0) {
      uint16_t n = r.ReadUInt16();
      size_t at = r.position();
      // The length comes from the message, so it is checked against the bytes that are there; a
      // short message leaves the state empty.
      if (r.ok() && at + n <= b.size()) s.state.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                                                       b.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(s);
  }
  return out;
}

uint32_t NetSession::Join(RawNetPeer& peer) {
  // Added before the first wait, since Until pumps only the peers in this list. Only the address
  // is kept, so the peer must live as long as the test goes on waiting.
  peers.push_back(&peer);
  EXPECT_TRUE(peer.Connect(layer().serverPort()));
  EXPECT_TRUE(Until([&] { return peer.connected; }));
  NetWriter hello;
  hello.WriteUInt16(kNetProtocolVersion);
  peer.Send(NetMessage::Hello, hello);
  // A refused peer is disconnected instead of welcomed. Both end the wait, and the refusal returns
  // 0, which is no player's id.
  EXPECT_TRUE(Until([&] { return !peer.Of(NetMessage::Welcome).empty() || peer.disconnected; }));
  if (peer.disconnected) return 0;
  peer.Send(NetMessage::Ready);
  peer.Send(NetMessage::AddPlayer);
  uint32_t mine = 0;
  // The peer also receives other players' spawns; the local-player flag picks out its own.
  EXPECT_TRUE(Until([&] {
    for (const SpawnSeen& s : SpawnsOf(peer))
      if (s.flags & kSpawnLocalPlayer) mine = s.netId;
    return mine != 0;
  }));
  return mine;
}

LobbyNetworkPlayer* NetSession::Player(uint32_t netId) const {
  NetworkIdentity* id = layer().FindObject(netId);
  return id ? id->gameObject()->GetComponent<LobbyNetworkPlayer>() : nullptr;
}

// Null without a local client connection or before its player exists, so tests can poll it during
// a scene change.
LobbyNetworkPlayer* NetSession::HostPlayer() const {
  NetConnection* local = layer().clientConnection();
  NetworkIdentity* id = local ? local->playerObject() : nullptr;
  return id ? id->gameObject()->GetComponent<LobbyNetworkPlayer>() : nullptr;
}

void NetSession::Command(RawNetPeer& peer, uint32_t netId, int32_t id, const NetWriter& args) {
  // The layout of a command: packed net id, component byte, call id as an int32, then the
  // arguments with no length in front.
  NetWriter w;
  w.WritePackedUInt32(netId);
  w.WriteByte(0);
  w.WriteInt32(id);
  w.WriteBytes(args.bytes());
  peer.Send(NetMessage::Command, w);
}

bool NetSession::ActiveSceneIs(const std::string& name) const {
  Scene* s = SceneManager::GetActiveScene();
  return s && s->name() == name;
}

}  // namespace wv::test
