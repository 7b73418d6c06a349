#pragma once
// Finds a matchmaker that another game runs on this machine or the LAN: a
// UDP question broadcast (and sent to loopback) on the matchmaker's port, to
// which a serving game answers with the port of its HTTP service.
//   question: "WVMM?"     answer: "WVMM! <http port>"
#include <cstdint>
#include <string>

namespace wv {

constexpr const char* kLanProbeQuestion = "WVMM?";
constexpr const char* kLanProbeAnswer = "WVMM! ";

class LanProbe {
 public:
  explicit LanProbe(uint16_t port);
  ~LanProbe();
  LanProbe(const LanProbe&) = delete;
  LanProbe& operator=(const LanProbe&) = delete;

  bool sent() const { return fd_ >= 0; }
  // True once an answer came, with the answering address and its HTTP port.
  bool Poll(std::string& address, uint16_t& httpPort);

 private:
  int fd_ = -1;
};

}  // namespace wv
