#pragma once
// The room service's server: lobby, game and chat tiers on one ENet port.
// The lobby tier lists rooms, matches players and hands out seat tickets; the
// game tier holds rooms (RoomModel) and relays calls, states and events; the
// chat tier carries private messages and status. One process with every tier
// and no Redis is complete by itself; several processes with Redis share the
// room directory and chat presence.
//
// Authority is here: senders are stamped, every request is checked against
// the room's rules (refusals are counted and answered to the sender alone),
// floods are cut by a token bucket per client, and a client that keeps being
// refused is dropped.
#include <cstdint>
#include <memory>
#include <string>

#include "server/rooms/ServerMetrics.h"

namespace wv {

struct RoomServerConfig {
  std::string bindHost = "0.0.0.0";
  int port = 0;                   // 0: any free port
  std::string publicHost;         // what tickets tell clients ("": 127.0.0.1, or bindHost when it is specific)
  bool lobby = true, game = true, chat = true;
  std::string redis;              // HOST:PORT of a shared directory; "": in memory
  std::string serverId;           // "": random
  std::string appVersion = "1";   // clients of another version are refused; "" accepts any
  // Connections at most (ENet allows 4095 per host). Every pass of ENet's
  // sending walks all these slots, so a larger figure costs time per message.
  int maxClients = 1024;
  int maxRoomPlayers = 16;
  // A pass of the loop begins at most this often: what arrives meanwhile is
  // handled together and what goes to one peer shares a datagram (fewer
  // datagrams and walks of ENet's peers, for at most this much more latency).
  double tickSeconds = 0.0005;
  double clientTimeoutSeconds = 10;
  double helloSeconds = 5;        // a connection that says nothing is closed after this
  double heartbeatSeconds = 0.1;  // directory heartbeat (entries live four heartbeats)
  double listSeconds = 0.25;      // room-list updates to the lobby
  double messagesPerSecond = 400, messageBurst = 800;
  double bytesPerSecond = 256 * 1024, byteBurst = 512 * 1024;
  int offenceLimit = 40;          // refusals within offenceWindowSeconds that drop a client
  double offenceWindowSeconds = 10;
  double drainSeconds = 10;       // SIGTERM: how long rooms may go on before the server closes
  int metricsPort = -1;           // -1: no metrics page; 0: any free port
  std::string metricsBind = "127.0.0.1";
};

class RoomServerImpl;

class RoomServer {
 public:
  explicit RoomServer(RoomServerConfig config);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds the port, opens the directory and the metrics page. False with
  // `error` when any of them fails.
  bool Start(std::string& error);
  // Serves until stopped or drained (on the calling thread).
  void Run();
  // Start, then Run on a thread of its own; the destructor stops and joins it.
  bool StartThread(std::string& error);
  // From any thread: stop at once (clients are told the server is going).
  void RequestStop();
  // From any thread: stop taking new players, let rooms finish for up to
  // drainSeconds, then stop.
  void RequestDrain();
  bool running() const;

  int port() const;
  int metricsPort() const;
  std::string address() const;  // HOST:PORT as tickets give it
  const std::string& id() const;
  const ServerMetrics& metrics() const;
  const RoomServerConfig& config() const;

 private:
  std::unique_ptr<RoomServerImpl> impl_;
};

}  // namespace wv
