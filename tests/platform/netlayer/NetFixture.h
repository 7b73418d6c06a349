#pragma once
// The layer in a headless world, a networked probe component with a field,
// a list, commands and calls, and a raw peer that speaks the wire protocol by
// hand (as a client of the world's server, or as the server of its client),
// so tests can send exactly the bytes they mean.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netlayer/NetLayer.h"
#include "netlayer/NetProtocol.h"
#include "netlayer/NetWriter.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/SyncList.h"
#include "support/RawNetPeer.h"
#include "support/TestWorld.h"

namespace wv::test {

constexpr int32_t kCmdBump = 1001;
constexpr int32_t kCmdLabel = 1002;
constexpr int32_t kCmdPath = 1003;
constexpr int32_t kCmdAim = 1004;
constexpr int32_t kRpcPing = 2001;
constexpr int32_t kCmdOther = 3001;
constexpr int32_t kListSamples = 777;

// Replicated: bit 1 `score` (packed), bit 2 `label` (string), bit 4 the list `samples`.
class NetProbe : public NetworkBehaviour {
 public:
  int32_t score = 0;
  std::string label;
  SyncList<int32_t> samples{3};
  int bumps = 0;
  std::vector<std::string> events;
  std::vector<int32_t> pings;

  void Awake() override { samples.Bind(this, kListSamples, "samples", 4); }
  void OnStartServer() override { events.push_back("OnStartServer"); }
  void OnStartClient() override { events.push_back("OnStartClient"); }
  void OnStartAuthority() override { events.push_back("OnStartAuthority"); }
  void OnStartLocalPlayer() override { events.push_back("OnStartLocalPlayer"); }
  void OnNetworkDestroy() override {
    events.push_back("OnNetworkDestroy");
    ++networkDestroys;
  }
  static inline int networkDestroys = 0;
  bool OnSerialize(NetWriter& w, bool initial) override;
  bool OnDeserialize(NetReader& r, bool initial) override;

  void SetScore(int32_t v) { SetSyncVar(score, v, 1u); }
  void CmdBump(int32_t by) { SendCommand(kCmdBump, "CmdBump", by); }
  void RpcPing(int32_t v) { SendRpc(kRpcPing, "RpcPing", v); }
  void RunCmdBump(int32_t by) { bumps += by; }
  void RunCmdLabel(std::string s) { label = s; }
  void RunCmdPath(std::vector<float> p) { bumps += static_cast<int>(p.size()); }
  void RunCmdAim(float) { ++bumps; }
  void RunRpcPing(int32_t v) { pings.push_back(v); }
};

class NetOther : public NetworkBehaviour {
 public:
  void RunCmdOther() {}
};

void RegisterNetProbeTypes();
EngineOptions NetFixtureOptions();

// Records the callbacks; makes a NetProbe player for each connection that asks.
class RecordingHandler : public NetSessionHandler {
 public:
  std::vector<std::string> calls;
  bool refuseConnections = false;

  void OnServerConnect(NetConnection& conn) override;
  void OnServerAddPlayer(NetConnection& conn) override;
  void OnServerDisconnect(NetConnection& conn) override;
  void OnClientConnect(NetConnection& conn) override;
  void OnClientDisconnect(NetConnection& conn, NetDisconnectCause cause) override;
  void OnClientError(NetConnection& conn, NetError error) override;
  void OnServerSceneChanged(const std::string& scene) override;
  void OnClientSceneChanged(NetConnection& conn) override;
};

class NetTest : public ::testing::Test {
 protected:
  NetTest();
  ~NetTest() override;

  // Steps frames (pumping the raw peers) until `done`; false after `seconds`.
  bool Until(const std::function<bool()>& done, double seconds = 5);
  bool StartHost(int maxConnections = 4);
  // A raw client connected, introduced and ready, with a player object.
  void JoinRaw(RawNetPeer& peer, bool addPlayer = true);
  NetProbe* ProbeOf(uint32_t netId) const;
  uint32_t NetIdOfPlayer(int connectionId) const;
  NetConnection* Conn(int id) const { return layer->FindConnection(id); }

  TestWorld world{NetFixtureOptions()};
  NetLayer* layer = nullptr;
  RecordingHandler handler;
  std::vector<RawNetPeer*> peers;
};

// A command message for (netId, component, id) with argument bytes.
NetWriter CommandBytes(uint32_t netId, uint8_t component, int32_t id, const Bytes& args = {});

}  // namespace wv::test
