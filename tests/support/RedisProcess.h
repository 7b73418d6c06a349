#pragma once
// A redis-server of a test's own: a free port on 127.0.0.1, no persistence,
// stopped (exactly that process) when the object goes.
#include <string>
#include <sys/types.h>

namespace wv::test {

class RedisProcess {
 public:
  RedisProcess() = default;
  ~RedisProcess() { Stop(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  // Starts it and waits until it answers; false with `error` when it cannot.
  bool Start(std::string& error);
  void Stop();
  // SIGKILL, as a crash would.
  void Kill();

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A TCP (or UDP) port on 127.0.0.1 that was free a moment ago.
int FreeTcpPort();
int FreeUdpPort();

}  // namespace wv::test
