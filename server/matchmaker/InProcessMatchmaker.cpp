/*
 * Owns a matchmaker server over an in-memory store and forwards its log lines to the game's log.
 * While it runs, another Start succeeds at once and ignores the new address and port.
 */
#include "server/matchmaker/InProcessMatchmaker.h"

#include "core/Log.h"

namespace wv::mm {

bool InProcessMatchmaker::Start(const std::string& bindAddress, uint16_t port, std::string& error) {
  if (running()) return true;
  ServerOptions options;
  options.bindAddress = bindAddress;
  options.port = port;
  options.beacon = true;
  server_ = std::make_unique<MatchmakerServer>(store_, options, [](const std::string& line) {
    Debug::Log("matchmaker: " + line);
  });
  if (!server_->Start(error)) {
    // Dropping the failed server makes port() report 0 again.
    server_.reset();
    return false;
  }
  Debug::Log("Matchmaker serving on " + bindAddress + ":" + std::to_string(server_->port()));
  return true;
}

}  // namespace wv::mm
