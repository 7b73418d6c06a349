#include "server/rooms/InProcessRoomHost.h"

#include <memory>

#include "rooms/RoomClient.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/ServerLog.h"

namespace wv {

namespace {

class InProcessRoomHost : public LocalRoomHost {
 public:
  explicit InProcessRoomHost(std::unique_ptr<RoomServer> server) : server_(std::move(server)) {}
  std::string address() const override { return "127.0.0.1:" + std::to_string(server_->port()); }

 private:
  std::unique_ptr<RoomServer> server_;
};

std::unique_ptr<LocalRoomHost> startHost(int port, std::string& error) {
  // The game's log stays quiet unless the server has trouble.
  ServerLog::SetMinimumLevel(ServerLog::Level::Warning);
  RoomServerConfig cfg;
  cfg.port = port;
  cfg.appVersion = RoomClientSettings::FromSettings().appVersion;
  auto server = std::make_unique<RoomServer>(cfg);
  if (!server->StartThread(error)) {
    if (port == 0) return nullptr;
    // The chosen port is taken (another game on this machine): any port.
    cfg.port = 0;
    server = std::make_unique<RoomServer>(cfg);
    error.clear();
    if (!server->StartThread(error)) return nullptr;
  }
  return std::make_unique<InProcessRoomHost>(std::move(server));
}

}  // namespace

void InstallInProcessRoomHost() { SetLocalRoomHostFactory(startHost); }

}  // namespace wv
