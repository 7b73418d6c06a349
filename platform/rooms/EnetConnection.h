#pragma once
// One client connection over ENet (private to the room service's transport):
// a host with a single peer and the protocol's two channels. Service() never
// blocks; it sends what is queued and hands over what arrived.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace wv {

// Parses "HOST:PORT" (port 1..65535).
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port);

// ENet's process-wide start-up, done once for clients and servers alike.
void EnsureEnetInitialised();

class EnetConnection {
 public:
  enum class Kind { Connected, Disconnected, Received };
  struct Event {
    Kind kind;
    uint32_t data = 0;                 // Disconnected: the cause the server gave (0: none or timeout)
    bool unreachable = false;          // Disconnected: nothing listens there (any more)
    std::span<const uint8_t> bytes;    // Received
    uint8_t channel = 0;
  };

  // Starts connecting from `localPort` (0: any); null with `error` when the
  // address does not resolve or no socket could be made.
  static std::unique_ptr<EnetConnection> Open(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                              std::string& error, uint16_t localPort = 0);
  ~EnetConnection();

  void Service(const std::function<void(const Event&)>& onEvent);
  bool Send(std::span<const uint8_t> bytes, uint8_t channel, bool reliable);
  // Sends queued packets now.
  void Flush();
  // Asks the peer to close after queued packets; a Disconnected event follows.
  void Disconnect();
  bool connected() const { return connected_; }
  // The next close sends nothing: the server only notices by its timeout.
  void Abandon() { abandoned_ = true; }
  uint32_t roundTripMs() const;
  int socket() const;

 private:
  EnetConnection() = default;
  bool peerUnreachable();
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool closed_ = false;
  bool abandoned_ = false;
};

}  // namespace wv
