#pragma once
// Answers games on the LAN (and this machine) that look for a matchmaker: a
// UDP socket on the service's port that replies to "WVMM?" with
// "WVMM! <http port>". Runs on its own thread until stopped.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace wv::mm {

class LanBeacon {
 public:
  ~LanBeacon() { Stop(); }
  bool Start(uint16_t udpPort, uint16_t httpPort, std::string& error);
  void Stop();
  bool running() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace wv::mm
