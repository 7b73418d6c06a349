#pragma once
// The real menu scene with the host/client session in it, a stand-in match
// scene (spawn points, nothing else), clients that speak the wire protocol by
// hand, and a real matchmaker service on 127.0.0.1 for the tests that need one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetWriter.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/NetworkManager.h"
#include "server/matchmaker/MatchmakerServer.h"
#include "server/matchmaker/MemoryMatchStore.h"
#include "support/RawNetPeer.h"

namespace wv::test {

extern const char* kMatchStandIn;

class NetSession : public MenuScene {
 protected:
  NetSession();
  ~NetSession() override;

  NetworkManager& nm() const { return *NetworkManager::s_Instance; }
  NetLayer& layer() const { return *NetLayer::Get(); }
  // Steps frames (pumping the raw peers) until `done`; false after `seconds` of wall-clock time.
  bool Until(const std::function<bool()>& done, double seconds = 8);
  // A matchmaker service for this test; the game's setting points at it.
  void ServeMatchmaker();

  // A raw client of the running host: introduced, ready and given its lobby
  // player, whose net id it returns.
  uint32_t Join(RawNetPeer& peer);
  // Its lobby player on the host.
  LobbyNetworkPlayer* Player(uint32_t netId) const;
  LobbyNetworkPlayer* HostPlayer() const;
  // A command from a raw client for its object (component 0).
  static void Command(RawNetPeer& peer, uint32_t netId, int32_t id, const NetWriter& args = NetWriter());
  uint64_t Refused(NetRefusal reason) const { return layer().stats().refusals[static_cast<size_t>(reason)]; }
  bool ActiveSceneIs(const std::string& name) const;

  std::vector<RawNetPeer*> peers;
  mm::MemoryMatchStore store{6};
  std::unique_ptr<mm::MatchmakerServer> matchmaker;
};

// The spawns a raw peer received, by net id: the flags and the first component's state bytes.
struct SpawnSeen {
  uint32_t netId = 0, sceneId = 0;
  std::string asset;
  uint8_t flags = 0;
  Bytes state;
};
std::vector<SpawnSeen> SpawnsOf(const RawNetPeer& peer);

}  // namespace wv::test
