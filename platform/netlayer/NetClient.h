#pragma once
// The client side of a session: a connection to a remote server over the
// socket, or on a host the local connection to the server in this process.
// A remote client checks everything its server sends the way the server
// checks its clients, and drops a server that keeps sending bad messages.
#include <cstdint>
#include <string>

#include "netlayer/NetConnection.h"
#include "netlayer/NetProtocol.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetSocket.h"

namespace wv {

class NetLayer;
class NetServer;

class NetClient {
 public:
  explicit NetClient(NetLayer& layer);
  ~NetClient();

  bool Connect(const std::string& address, uint16_t port, std::string& error);
  void StartLocal(NetServer& server);
  // Feeding the decoder in-process (fuzzing, tests): a client already welcomed
  // by a server that is not on any socket, and a packet handled as if that
  // server had sent it.
  void StartDetached();
  void HandlePacket(const uint8_t* data, size_t size) { onReceive(data, size); }
  // Leaves the server (it hears `Closed`).
  void Stop();
  bool active() const { return active_; }
  bool isLocal() const { return server_ != nullptr; }
  // Accepted by the server.
  bool connected() const;
  NetConnection& connection();

  void Poll();
  void Flush();
  void Drop(NetDisconnectCause cause);

  void SendReady();
  void SendAddPlayer();
  void SendCommand(uint32_t netId, uint8_t component, int32_t id, const std::vector<uint8_t>& args);

 private:
  void onReceive(const uint8_t* data, size_t size);
  void onDisconnect(uint32_t cause, bool timedOut);
  void dispatch(NetMessage kind, NetReader& r);
  void handleSceneChange(NetReader& r);
  void handleSpawn(NetReader& r);
  void handleDestroy(NetReader& r);
  void handleState(NetReader& r);
  void handleRpc(NetReader& r);
  void handleListOp(NetReader& r);
  void refuse(NetRefusal reason);
  bool spend(double bytes);

  NetLayer& layer_;
  NetSocket socket_;
  NetServer* server_ = nullptr;  // set on a host
  NetConnection conn_;
  bool active_ = false;
  bool ended_ = false;
};

}  // namespace wv
