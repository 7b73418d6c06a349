#pragma once
// The host/client networking layer, installed as an engine service. It runs
// a server (dedicated, or a host: a server with this game as its first,
// local client) or a client over ENet, and keeps the networked objects:
// spawning them on every peer with a connection as their authority,
// destroying them everywhere, scene-placed objects with stable ids, player
// objects bound to connections, server-driven scene changes with client
// ready states, replicated state flushed once per frame, commands and calls.
//
// Everything happens on the main thread: the network is polled at the start
// of each frame and what was queued goes out at its end. While a session
// runs the layer holds the engine's real-time pacing, since peers and
// timeouts run on the wall clock.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "netlayer/NetProtocol.h"
#include "netlayer/NetRefusal.h"
#include "netlayer/NetSessionHandler.h"

namespace wv {

class NetClient;
class NetConnection;
class NetServer;
class NetworkIdentity;
class NetworkBehaviour;
class Matchmaker;
class SceneObject;
class Template;

struct NetServerOptions {
  std::string bindAddress = "0.0.0.0";
  uint16_t port = 0;       // 0: any free port
  int maxConnections = 4;  // connections at once, the host's own and those still connecting included
};

// Limits on what one peer may send; from the settings net.* when the layer starts.
struct NetLimits {
  double messagesPerSecond = 400;   // sustained; twice that as a burst
  double bytesPerSecond = 256 * 1024;
  double maxOffences = 20;          // refused messages (decaying by one a second) before a drop
  double helloSeconds = 5;          // a connection must introduce itself within this
  double connectSeconds = 6;        // a client gives up connecting after this
  uint32_t timeoutMinMs = 3000, timeoutMaxMs = 8000;  // silence before a peer counts as gone
};

struct NetStats {
  uint64_t messagesSent = 0, messagesReceived = 0;
  uint64_t payloadBytesSent = 0, payloadBytesReceived = 0;  // our packets, before the transport's own
  uint64_t packetsSent = 0;
  uint64_t wireBytesSent = 0, wireBytesReceived = 0;        // what the transport counted
  std::array<uint64_t, static_cast<size_t>(NetRefusal::Count)> refusals{};
  uint64_t refusalsTotal() const {
    uint64_t n = 0;
    for (uint64_t r : refusals) n += r;
    return n;
  }
};

class NetLayer : public EngineService {
 public:
  NetLayer();
  ~NetLayer() override;

  // The installed layer (null when none is installed).
  static NetLayer* Get();

  // Who hears the session's callbacks; null: the layer's default handling only.
  void SetHandler(NetSessionHandler* handler) { handler_ = handler; }
  NetSessionHandler& handler() { return handler_ ? *handler_ : defaultHandler_; }

  // Sessions. Each returns false (with a log line) when it cannot start.
  bool StartServer(const NetServerOptions& options);
  bool StartHost(const NetServerOptions& options);
  bool StartClient(const std::string& address, uint16_t port);
  // Feeding the decoders in-process (fuzzing, tests): a client of a server
  // that is not on any socket, and packets handled as if they had arrived
  // (for the client from its server; for the server from a connection),
  // with the same care as packets from the network.
  bool StartDetachedClient();
  void FeedClientPacket(const uint8_t* data, size_t size);
  void FeedServerPacket(int connectionId, const uint8_t* data, size_t size);
  // Binds the server's socket ahead of StartServer / StartHost, so its port
  // can be announced first (a matchmaker create); 0 on failure.
  uint16_t PrepareServer(const NetServerOptions& options, std::string& error);
  void StopHost();
  void StopServer();
  void StopClient();

  bool serverActive() const;
  bool clientActive() const;
  bool isHost() const;  // server with its own local client
  bool active() const { return serverActive() || clientActive(); }
  uint16_t serverPort() const;
  // Server: connections accepted so far (the host's own included, and those
  // that have not yet asked for a player).
  int playerCount() const;
  NetServer* server() const { return server_.get(); }
  NetClient* client() const { return client_.get(); }
  // Client side: the connection to the server (the local one on a host).
  NetConnection* clientConnection() const;
  NetConnection* FindConnection(int connectionId) const;
  std::vector<NetConnection*> connections() const;

  // Objects, on the server. Spawn makes `obj` (which needs a NetworkIdentity
  // and came from a registered template, or is a scene object) exist on every
  // ready client, with `authority` owning it; Destroy removes it everywhere.
  bool Spawn(SceneObject* obj, NetConnection* authority = nullptr);
  // Makes a copy of a template that remembers the template's name for Spawn.
  static SceneObject* Instantiate(const Template& tmpl, Vector3 position = {}, Quaternion rotation = {});
  void Destroy(SceneObject* obj);
  // Binds `player` to the connection as its one player object and spawns it.
  bool AddPlayerForConnection(NetConnection& conn, SceneObject* player);
  NetworkIdentity* FindObject(uint32_t netId) const;
  std::vector<NetworkIdentity*> objects() const;

  // Templates a server may tell clients to make, and scenes it may move them to.
  void RegisterSpawnable(const std::string& templateName);
  bool IsSpawnable(const std::string& templateName) const { return spawnable_.count(templateName) > 0; }
  void AllowScene(const std::string& sceneName);
  bool IsSceneAllowed(const std::string& sceneName) const { return scenes_.count(sceneName) > 0; }

  // Scene changes, from the server: every client becomes not ready, loads the
  // scene and reports back ready when it has.
  void ServerChangeScene(const std::string& sceneName);
  const std::string& networkSceneName() const { return networkScene_; }
  void ClearNetworkSceneName() { networkScene_.clear(); }

  // Client side.
  bool ClientReady();
  bool ClientAddPlayer();

  // The matchmaker connection (null until started).
  Matchmaker* matchMaker() const { return matchMaker_.get(); }
  void StartMatchMaker();
  void StopMatchMaker();

  const NetLimits& limits() const { return limits_; }
  void SetLimits(const NetLimits& limits) { limits_ = limits; }
  NetStats stats() const;
  void CountRefusal(NetRefusal reason) { ++stats_.refusals[static_cast<size_t>(reason)]; }

  // EngineService.
  void OnFrameBegin() override;
  void OnEndOfFrame() override;
  void OnSceneLoaded(Scene& scene) override;
  void OnShutdown() override;

  // Used by identities, behaviours and lists.
  void MarkDirty(NetworkIdentity* identity);
  void Forget(NetworkIdentity* identity);
  void SendRpc(NetworkBehaviour& from, int32_t id, const std::vector<uint8_t>& args);
  void SendCommand(NetworkBehaviour& from, int32_t id, const char* name, const std::vector<uint8_t>& args);
  void SendListOp(NetworkBehaviour& owner, int32_t listId, uint8_t op, uint32_t index,
                  const std::vector<uint8_t>* item);
  bool changingScene() const { return !pendingScene_.empty(); }
  // A stop was asked for during this poll (what is still queued is ignored).
  bool stopRequested() const;
  double now() const;

 private:
  friend class NetServer;
  friend class NetClient;
  friend class NetSessionHandler;

  uint32_t Register(NetworkIdentity* identity, uint32_t netId = 0);
  void Unregister(uint32_t netId);
  void DestroyAllObjects(bool sceneObjectsToo);
  void SpawnSceneObjects();
  void HideSceneObjects(Scene& scene);
  void updatePacing();
  void runDeferredStops();
  void flushDirty();

  NetSessionHandler* handler_ = nullptr;
  NetSessionHandler defaultHandler_;
  NetLimits limits_;
  NetStats stats_;
  std::unique_ptr<NetServer> server_;
  std::unique_ptr<NetClient> client_;
  std::unique_ptr<Matchmaker> matchMaker_;

  std::map<uint32_t, ObjectId> objects_;  // net id -> identity
  uint32_t nextNetId_ = 1;
  std::vector<ObjectId> dirty_;
  std::map<uint32_t, ObjectId> hiddenSceneObjects_;  // client: scene id -> identity not yet spawned
  std::set<std::string> spawnable_, scenes_;

  // Stops asked for while the network is being polled wait until it is done.
  int polling_ = 0;
  bool stopClientLater_ = false, stopServerLater_ = false, stopHostLater_ = false;

  std::string networkScene_;
  std::string pendingScene_;   // a scene this peer is loading for the session
  bool sceneLoaded_ = false;   // it has loaded; its follow-up runs next frame
  bool pacingHeld_ = false;
};

}  // namespace wv
