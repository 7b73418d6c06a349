#pragma once
// One connection of a session. On the server there is one per client (the
// host's own client included, as a local connection that sends nothing); on
// a client the one connection to its server. It carries the ready state, the
// player object, the messages waiting to go out and the counts of what the
// peer sent and what of it was refused.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "netlayer/NetProtocol.h"
#include "netlayer/NetRefusal.h"
#include "netlayer/NetWriter.h"

namespace wv {

class NetworkIdentity;

class NetConnection {
 public:
  int connectionId() const { return id_; }
  // -1 for the host's local connection, else the transport's host number (0).
  int hostId() const { return local_ ? -1 : 0; }
  const std::string& address() const { return address_; }
  bool isLocal() const { return local_; }
  bool isReady() const { return ready_; }
  bool accepted() const { return accepted_; }
  bool connected() const { return !closing_; }
  NetworkIdentity* playerObject() const;

  // Ends this connection with a cause the peer is told (server: drops the
  // client; client: leaves the server).
  void Disconnect(NetDisconnectCause cause = NetDisconnectCause::Refused);

  uint64_t messagesReceived() const { return messagesIn_; }
  uint64_t bytesQueued() const { return bytesOut_; }
  uint64_t refusals() const { return refusalsTotal_; }
  uint64_t refusals(NetRefusal reason) const { return refusals_[static_cast<size_t>(reason)]; }

 private:
  friend class NetServer;
  friend class NetClient;
  friend class NetLayer;

  // Appends one message to the outgoing batch.
  void Queue(NetMessage kind, const NetWriter& payload);
  void Queue(NetMessage kind, const uint8_t* payload, size_t size);

  int id_ = 0;
  uint32_t peer_ = 0;
  bool local_ = false, ready_ = false, accepted_ = false, closing_ = false;
  std::string address_;
  ObjectId player_;
  double openedAt_ = 0;
  bool serverSide_ = false;  // the server's view of a client (else a client's view of its server)
  bool welcomed_ = false;    // client side: the server accepted us

  // Outgoing: packets made from queued messages, each starting with the version byte.
  std::vector<std::vector<uint8_t>> packets_;
  uint64_t bytesOut_ = 0;

  // Incoming budget (a token bucket per second) and refusals.
  double tokens_ = 0, byteTokens_ = 0, lastRefill_ = 0;
  double offence_ = 0, lastOffence_ = 0;  // decays by one per second
  uint64_t messagesIn_ = 0, refusalsTotal_ = 0;
  std::array<uint64_t, static_cast<size_t>(NetRefusal::Count)> refusals_{};
};

}  // namespace wv
