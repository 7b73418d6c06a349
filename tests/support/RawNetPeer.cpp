/*
 * Builds and takes apart protocol packets by hand over a NetSocket. Send frames one message and
 * SendPacket passes any bytes unchanged, while incoming events reach the public fields only when
 * the test calls Pump.
 */
#include "support/RawNetPeer.h"

#include <string>

namespace wv::test {

bool RawNetPeer::Connect(uint16_t port, uint32_t version) {
  std::string error;
  // Packets go to peer 1 until Pump sees a Connect event and stores the id it carries.
  peer_ = 1;
  return socket_.Connect("127.0.0.1", port, version, error);
}

uint16_t RawNetPeer::Listen() {
  std::string error;
  if (!socket_.Listen("127.0.0.1", 0, 4, error)) return 0;
  return socket_.port();
}

void RawNetPeer::Send(NetMessage kind, const Bytes& payload) {
  // The length goes low byte first: a 300-byte payload (0x012c) is written as 0x2c, 0x01.
  Bytes p{kNetProtocolVersion, static_cast<uint8_t>(kind), static_cast<uint8_t>(payload.size() & 0xff),
          static_cast<uint8_t>(payload.size() >> 8)};
  p.insert(p.end(), payload.begin(), payload.end());
  SendPacket(p);
}

void RawNetPeer::SendPacket(const Bytes& packet) {
  socket_.Send(peer_, packet.data(), packet.size());
  socket_.Flush();
}

void RawNetPeer::Pump() {
  socket_.Service([&](const NetSocketEvent& ev) {
    switch (ev.type) {
      case NetSocketEvent::Type::Connect:
        connected = true;
        peer_ = ev.peer;
        break;
      case NetSocketEvent::Type::Disconnect:
        disconnected = true;
        cause = static_cast<NetDisconnectCause>(ev.cause);
        break;
      case NetSocketEvent::Type::Receive: {
        // An empty packet or one of another version is dropped whole.
        if (ev.size < 1 || ev.data[0] != kNetProtocolVersion) break;
        size_t at = 1;
        while (at + 3 <= ev.size) {
          // With payloads of 2 and 0 bytes, `at` moves from 1 to 6 to 9. A message cut short ends
          // the walk, but those before it are kept.
          size_t n = ev.data[at + 1] | (ev.data[at + 2] << 8);
          if (at + 3 + n > ev.size) break;
          received.push_back({static_cast<NetMessage>(ev.data[at]), Bytes(ev.data + at + 3, ev.data + at + 3 + n)});
          at += 3 + n;
        }
        break;
      }
    }
  });
}

std::vector<Bytes> RawNetPeer::Of(NetMessage kind) const {
  std::vector<Bytes> out;
  for (const Message& m : received)
    if (m.kind == kind) out.push_back(m.payload);
  return out;
}

}  // namespace wv::test
