#pragma once
// In-process hosting: with rooms.server = "local" the client asks this
// factory for a room server running inside the game. The game's executable
// installs a factory that starts the real server (server/rooms) on a thread;
// without one, "local" cannot connect.
#include <functional>
#include <memory>
#include <string>

namespace wv {

class LocalRoomHost {
 public:
  virtual ~LocalRoomHost() = default;
  // Where clients reach it ("127.0.0.1:PORT").
  virtual std::string address() const = 0;
};

// `port` 0 takes any free port; null with `error` when it cannot start.
using LocalRoomHostFactory = std::function<std::unique_ptr<LocalRoomHost>(int port, std::string& error)>;

void SetLocalRoomHostFactory(LocalRoomHostFactory factory);
// The process's in-process server, started on first use and kept until
// StopLocalRoomHost (or exit). "" with `error` when it cannot start.
std::string EnsureLocalRoomHost(int port, std::string& error);
void StopLocalRoomHost();

}  // namespace wv
