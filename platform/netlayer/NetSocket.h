#pragma once
// The transport under the host/client layer: an ENet host over UDP, either
// listening for peers or connected to one server. Only this file pair sees
// ENet. It never blocks; Service() hands over what arrived since the last call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wv {

struct NetSocketEvent {
  enum class Type { Connect, Receive, Disconnect };
  Type type = Type::Receive;
  uint32_t peer = 0;
  const uint8_t* data = nullptr;  // Receive: valid during the callback only
  size_t size = 0;
  uint32_t cause = 0;  // Connect: the connect data; Disconnect: the peer's cause (0 on a timeout)
  bool timedOut = false;
};

class NetSocket {
 public:
  NetSocket();
  ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  // Listens on `bindAddress` ("0.0.0.0", "127.0.0.1" ...) and `port` (0: any free one).
  bool Listen(const std::string& bindAddress, uint16_t port, size_t maxPeers, std::string& error);
  // Starts connecting to a server; the Connect event (or a Disconnect) tells how it went.
  bool Connect(const std::string& host, uint16_t port, uint32_t connectData, std::string& error);
  bool open() const;
  uint16_t port() const;

  // Hands over every pending event; returns false when the socket failed.
  bool Service(const std::function<void(const NetSocketEvent&)>& onEvent);
  bool Send(uint32_t peer, const uint8_t* data, size_t size);
  // Graceful: the peer hears `cause` after what was queued before.
  void Disconnect(uint32_t peer, uint32_t cause);
  // At once, without waiting for the peer.
  void DisconnectNow(uint32_t peer, uint32_t cause);
  void Flush();
  // Disconnects every peer with `cause`, sends that out, and closes.
  void Close(uint32_t cause);

  std::string PeerAddress(uint32_t peer) const;
  // Timeouts for every peer made from now on, in milliseconds.
  void SetTimeouts(uint32_t minimumMs, uint32_t maximumMs);
  uint64_t bytesSent() const;
  uint64_t bytesReceived() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wv
