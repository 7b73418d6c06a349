/*
 * Answers discovery datagrams on a background thread. Start binds the socket before the thread
 * exists, so a taken port is reported to the caller; Stop ends the thread and then closes the
 * socket.
 */
#include "server/matchmaker/LanBeacon.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace wv::mm {

bool LanBeacon::Start(uint16_t udpPort, uint16_t httpPort, std::string& error) {
  // A second Start replaces the running beacon.
  Stop();
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    error = "no UDP socket";
    return false;
  }
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(udpPort);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    error = "UDP port " + std::to_string(udpPort) + " is taken";
    return false;
  }
  // Both members must be set before the thread starts, because its loop reads them.
  fd_ = fd;
  stop_ = false;
  std::string answer = "WVMM! " + std::to_string(httpPort);
  thread_ = std::thread([this, answer] {
    char buf[64];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 100 ms timeout bounds how long Stop waits for the loop to see stop_.
      if (::poll(&p, 1, 100) <= 0) continue;
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n == 5 && std::memcmp(buf, "WVMM?", 5) == 0)
        ::sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  });
  return true;
}

void LanBeacon::Stop() {
  stop_ = true;
  // Joining first keeps the thread from using a closed descriptor.
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace wv::mm
