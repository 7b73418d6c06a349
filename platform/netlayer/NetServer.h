#pragma once
// The server side of a session: the listening socket, one NetConnection per
// client (plus the local one of a host), the handshake, the checks on every
// message a client sends, and the messages that keep clients' objects in step.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "netlayer/NetConnection.h"
#include "netlayer/NetProtocol.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetSocket.h"
#include "netlayer/NetWriter.h"

namespace wv {

class NetLayer;
class NetworkIdentity;
struct NetServerOptions;

class NetServer {
 public:
  explicit NetServer(NetLayer& layer);
  ~NetServer();

  // Binds the socket (once); Start uses it.
  bool Prepare(const NetServerOptions& options, std::string& error);
  bool Start(const NetServerOptions& options, bool withLocalClient, std::string& error);
  // Tells every client the server stopped and closes.
  void Stop();
  bool active() const { return active_; }
  uint16_t port() const { return socket_.port(); }
  int maxConnections() const { return maxConnections_; }

  NetConnection* localConnection() const;
  NetConnection* Find(int connectionId) const;
  // Accepted connections in connection-id order (the local one first).
  std::vector<NetConnection*> connections() const;
  int acceptedCount() const;

  void Poll();
  void Flush();
  // Ends a connection: accepted ones get the disconnect handling at once.
  void Drop(NetConnection& conn, NetDisconnectCause cause);

  // Feeding the decoder in-process (fuzzing, tests): an accepted connection
  // that is not on the socket (what is sent to it goes nowhere), and a packet
  // handled as if that connection had sent it.
  NetConnection& AddDetachedConnection(const std::string& address);
  void HandlePacket(int connectionId, const uint8_t* data, size_t size);

  // The local client's requests on a host (no messages).
  void HandleReady(NetConnection& conn);
  void HandleAddPlayer(NetConnection& conn);

  // Messages out.
  void SendToReady(NetMessage kind, const NetWriter& payload);
  void SendSpawn(NetConnection& conn, NetworkIdentity& identity);
  void SendSpawnToReady(NetworkIdentity& identity);
  void SendDestroy(uint32_t netId);
  void SendSceneChange(const std::string& sceneName);
  // Sends every object to a connection that became ready.
  void SetReady(NetConnection& conn);
  void SetAllNotReady();
  // Readies that arrived while the server itself was loading the scene.
  void ProcessDeferredReadies();

 private:
  void onConnect(uint32_t peer, uint32_t data);
  void onReceive(uint32_t peer, const uint8_t* data, size_t size);
  void onDisconnect(uint32_t peer);
  void dispatch(NetConnection& conn, NetMessage kind, NetReader& r);
  void handleHello(NetConnection& conn, NetReader& r);
  void handleCommand(NetConnection& conn, NetReader& r);
  void refuse(NetConnection& conn, NetRefusal reason);
  bool spend(NetConnection& conn, double bytes);

  NetLayer& layer_;
  NetSocket socket_;
  bool active_ = false;
  int maxConnections_ = 4;
  int nextId_ = 1;
  std::map<int, std::unique_ptr<NetConnection>> conns_;
  std::map<uint32_t, int> byPeer_;
  std::vector<int> deferredReady_;
};

}  // namespace wv
