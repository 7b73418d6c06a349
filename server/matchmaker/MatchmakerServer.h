#pragma once
// The matchmaker as an HTTP service (cpp-httplib) on a thread pool: every
// request goes to MatchmakerCore, and failures the HTTP layer finds itself
// (an oversized body, a broken request) still get the JSON answer. A sweeper
// expires matches whose host stopped its heartbeats; an optional LAN beacon
// lets games find the service.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/matchmaker/LanBeacon.h"
#include "server/matchmaker/MatchStore.h"
#include "server/matchmaker/MatchmakerCore.h"

namespace httplib {
class Server;
}

namespace wv::mm {

struct ServerOptions {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;  // 0: any free one
  CoreOptions core;
  bool beacon = false;  // answer LAN look-ups on the same port number (UDP)
};

class MatchmakerServer {
 public:
  using Log = std::function<void(const std::string&)>;
  MatchmakerServer(MatchStore& store, ServerOptions options, Log log = {});
  ~MatchmakerServer();

  bool Start(std::string& error);
  void Stop();
  bool running() const { return running_; }
  uint16_t port() const { return port_; }
  // Seconds since the server was made (the clock of its matches).
  double now() const;

 private:
  MatchStore& store_;
  ServerOptions options_;
  Log log_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<MatchmakerCore> core_;
  LanBeacon beacon_;
  std::thread thread_, sweeper_;
  std::atomic<bool> running_{false}, stopping_{false}, listened_{false};
  uint16_t port_ = 0;
  double start_ = 0;
};

}  // namespace wv::mm
