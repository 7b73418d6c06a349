/*
 * Keeps at most one in-process room server for the whole process, made by the installed factory,
 * with one mutex guarding both.
 */
#include "rooms/LocalRoomHost.h"

#include <mutex>

namespace wv {

namespace {
std::mutex g_mutex;
LocalRoomHostFactory g_factory;
std::unique_ptr<LocalRoomHost> g_host;
}  // namespace

void SetLocalRoomHostFactory(LocalRoomHostFactory factory) {
  std::lock_guard lock(g_mutex);
  g_factory = std::move(factory);
}

std::string EnsureLocalRoomHost(int port, std::string& error) {
  std::lock_guard lock(g_mutex);
  if (g_host) return g_host->address();
  if (!g_factory) {
    error = "this program has no in-process room server";
    return {};
  }
  g_host = g_factory(port, error);
  return g_host ? g_host->address() : std::string();
}

void StopLocalRoomHost() {
  // The server is moved out so that its destructor runs after g_mutex is released, at the end of
  // the function.
  std::unique_ptr<LocalRoomHost> host;
  {
    std::lock_guard lock(g_mutex);
    host = std::move(g_host);
  }
}

}  // namespace wv
