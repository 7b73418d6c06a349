/*
 * The constructor sends the question to loopback and to the broadcast address from one
 * non-blocking UDP socket, and Poll later reads the datagrams that came back until one parses as
 * an answer. The socket lives from constructor to destructor; when it cannot be opened, Poll just
 * returns false.
 */
#include "netlayer/LanProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace wv {

LanProbe::LanProbe(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd_ < 0) return;
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  const size_t n = std::strlen(kLanProbeQuestion);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(fd_, kLanProbeQuestion, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  ::sendto(fd_, kLanProbeQuestion, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

LanProbe::~LanProbe() {
  if (fd_ >= 0) ::close(fd_);
}

bool LanProbe::Poll(std::string& address, uint16_t& httpPort) {
  if (fd_ < 0) return false;
  char buf[64];
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(fd_, buf, sizeof buf - 1, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // An empty queue gives -1 on this non-blocking socket, so a frame never waits for an answer.
    if (n <= 0) return false;
    buf[n] = 0;
    const size_t prefix = std::strlen(kLanProbeAnswer);
    // The answer must be longer than its six-character prefix: "WVMM! 7778" passes and yields port
    // 7778, while the bare prefix is skipped.
    if (static_cast<size_t>(n) <= prefix || std::strncmp(buf, kLanProbeAnswer, prefix) != 0) continue;
    char* end = nullptr;
    long port = std::strtol(buf + prefix, &end, 10);
    if (end == buf + prefix || port <= 0 || port > 65535) continue;
    char ip[INET_ADDRSTRLEN] = {0};
    if (!::inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip)) continue;
    address = ip;
    httpPort = static_cast<uint16_t>(port);
    return true;
  }
}

}  // namespace wv
