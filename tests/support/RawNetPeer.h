#pragma once
// A peer that speaks the host/client wire protocol by hand (as a client of a
// server under test, or as the server of a client under test), so tests send
// exactly the bytes they mean and see exactly what arrives.
#include <cstdint>
#include <vector>

#include "netlayer/NetProtocol.h"
#include "netlayer/NetSocket.h"
#include "netlayer/NetWriter.h"

namespace wv::test {

using Bytes = std::vector<uint8_t>;

// A peer that frames messages by hand.
class RawNetPeer {
 public:
  struct Message {
    NetMessage kind;
    Bytes payload;
  };

  bool Connect(uint16_t port, uint32_t version = kNetProtocolVersion);
  uint16_t Listen();
  // One message in a packet of its own.
  void Send(NetMessage kind, const Bytes& payload = {});
  void Send(NetMessage kind, const NetWriter& payload) { Send(kind, payload.bytes()); }
  void SendPacket(const Bytes& packet);
  void Pump();
  // Closes the socket, telling its peers `cause`.
  void Close(NetDisconnectCause cause = NetDisconnectCause::Closed) { socket_.Close(static_cast<uint32_t>(cause)); }

  bool connected = false, disconnected = false;
  NetDisconnectCause cause = NetDisconnectCause::None;
  std::vector<Message> received;
  // Messages of one kind received so far.
  std::vector<Bytes> Of(NetMessage kind) const;

 private:
  NetSocket socket_;
  uint32_t peer_ = 0;
};

}  // namespace wv::test
