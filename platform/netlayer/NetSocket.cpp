/*
 * Wraps one ENet host, listening or connecting, and hides ENet's peer pointers behind small
 * integer ids. An id is kept in two places, the peer's data field and the peers map, and both must
 * change together. Listen or Connect replaces whatever host was open; Service then turns ENet
 * events into callbacks, while Send and the disconnect calls look the id up and do nothing for an
 * unknown one.
 */
#include "netlayer/NetSocket.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <map>
#include <mutex>

#include "netlayer/NetProtocol.h"

namespace wv {
namespace {

// ENet wants one initialise per process; the first socket does it.
void EnsureEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Cleanup is registered only if initialising succeeded, so a failed start is not deinitialised
    // at exit.
    if (enet_initialize() == 0) std::atexit(enet_deinitialize);
  });
}

}  // namespace

struct NetSocket::Impl {
  ENetHost* host = nullptr;
  // Pointers into the host's own peer slots, so they are void once the host is destroyed.
  std::map<uint32_t, ENetPeer*> peers;
  // Starts at 1 because a null data field reads back as id 0, which means "no id yet". close()
  // leaves the counter alone, so a reopened socket does not reuse old ids.
  uint32_t nextPeer = 1;
  uint32_t timeoutMin = 3000, timeoutMax = 8000;

  uint32_t idOf(ENetPeer* p) const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p->data)); }
  ENetPeer* find(uint32_t id) const {
    auto it = peers.find(id);
    return it == peers.end() ? nullptr : it->second;
  }
  // Returns the peer's id, giving it one on first sight: the first peer gets 1, the next 2, and a
  // repeat call for either returns the same number. Timeouts are set here too, so they apply from
  // the moment a peer is known.
  uint32_t adopt(ENetPeer* p) {
    uint32_t id = idOf(p);
    if (id == 0) {
      id = nextPeer++;
      p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      peers[id] = p;
      enet_peer_timeout(p, 32, timeoutMin, timeoutMax);
    }
    return id;
  }
  // Destroys the host without telling the peers; NetSocket::Close sends them a cause first.
  void close() {
    if (host) enet_host_destroy(host);
    host = nullptr;
    peers.clear();
  }
};

NetSocket::NetSocket() : impl_(std::make_unique<Impl>()) { EnsureEnet(); }
NetSocket::~NetSocket() { impl_->close(); }

bool NetSocket::open() const { return impl_->host != nullptr; }

uint16_t NetSocket::port() const { return impl_->host ? impl_->host->address.port : 0; }

bool NetSocket::Listen(const std::string& bindAddress, uint16_t port, size_t maxPeers, std::string& error) {
  impl_->close();
  ENetAddress addr;
  if (enet_address_set_host_ip(&addr, bindAddress.c_str()) != 0) {
    error = "not an address: " + bindAddress;
    return false;
  }
  addr.port = port;
  // Two channels, though Send uses only channel 0; the zeros leave bandwidth unlimited.
  impl_->host = enet_host_create(&addr, maxPeers, 2, 0, 0);
  if (!impl_->host) {
    error = "cannot listen on " + bindAddress + ":" + std::to_string(port);
    return false;
  }
  impl_->host->maximumPacketSize = kNetMaxPacketBytes;
  impl_->host->maximumWaitingData = 4 * kNetMaxPacketBytes;
  // The bound port when asked for any.
  if (port == 0) {
    // port() reads the host's address field, so the port the system picked is stored there.
    ENetAddress bound;
    if (enet_socket_get_address(impl_->host->socket, &bound) == 0) impl_->host->address.port = bound.port;
  }
  return true;
}

bool NetSocket::Connect(const std::string& host, uint16_t port, uint32_t connectData, std::string& error) {
  impl_->close();
  // No address means no incoming connections; the single peer slot is for the server.
  impl_->host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!impl_->host) {
    error = "cannot open a socket";
    return false;
  }
  impl_->host->maximumPacketSize = kNetMaxPacketBytes;
  impl_->host->maximumWaitingData = 4 * kNetMaxPacketBytes;
  ENetAddress addr;
  if (enet_address_set_host(&addr, host.c_str()) != 0) {
    error = "cannot resolve " + host;
    impl_->close();
    return false;
  }
  addr.port = port;
  ENetPeer* p = enet_host_connect(impl_->host, &addr, 2, connectData);
  if (!p) {
    error = "cannot connect to " + host;
    impl_->close();
    return false;
  }
  // Adopting before the handshake finishes lets the later Connect event carry the same id, and
  // gives a failed attempt a non-zero id so its Disconnect is reported.
  impl_->adopt(p);
  return true;
}

// Drains events with a zero wait until none are left. A closed socket counts as success with
// nothing to do.
bool NetSocket::Service(const std::function<void(const NetSocketEvent&)>& onEvent) {
  if (!impl_->host) return true;
  ENetEvent ev;
  for (;;) {
    int r = enet_host_service(impl_->host, &ev, 0);
    if (r < 0) return false;
    if (r == 0) return true;
    NetSocketEvent out;
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        out.type = NetSocketEvent::Type::Connect;
        out.peer = impl_->adopt(ev.peer);
        out.cause = ev.data;
        onEvent(out);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        out.type = NetSocketEvent::Type::Receive;
        out.peer = impl_->adopt(ev.peer);
        out.data = ev.packet->data;
        out.size = ev.packet->dataLength;
        onEvent(out);
        // The event's data points into this packet, so it can be freed only after the callback
        // returns.
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        out.type = NetSocketEvent::Type::Disconnect;
        out.peer = impl_->idOf(ev.peer);
        out.cause = ev.data;
        // ENet gives 0 for a timeout, so a peer that leaves with cause 0 is marked as timed out as
        // well.
        out.timedOut = ev.data == 0;
        // Forgotten before the callback, so a Send to this id from inside it returns false. ENet
        // reuses peer slots, and a stale id left in data would be taken for the next peer's.
        impl_->peers.erase(out.peer);
        ev.peer->data = nullptr;
        if (out.peer != 0) onEvent(out);
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    if (!impl_->host) return true;  // closed from inside a callback
  }
}

bool NetSocket::Send(uint32_t peer, const uint8_t* data, size_t size) {
  ENetPeer* p = impl_->find(peer);
  if (!p) return false;
  // ENet copies the bytes, so the caller's buffer is free again on return. True means queued, not
  // delivered.
  ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  if (enet_peer_send(p, 0, packet) != 0) {
    // A successful enet_peer_send takes over the packet; after a failure it is still ours to free.
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void NetSocket::Disconnect(uint32_t peer, uint32_t cause) {
  // The id stays valid until Service reports the Disconnect event.
  if (ENetPeer* p = impl_->find(peer)) enet_peer_disconnect_later(p, cause);
}

void NetSocket::DisconnectNow(uint32_t peer, uint32_t cause) {
  if (ENetPeer* p = impl_->find(peer)) {
    // ENet raises no event for an immediate disconnect, so the id is dropped here and the caller
    // gets no Disconnect callback.
    impl_->peers.erase(peer);
    p->data = nullptr;
    enet_peer_disconnect_now(p, cause);
  }
}

void NetSocket::Flush() {
  if (impl_->host) enet_host_flush(impl_->host);
}

void NetSocket::Close(uint32_t cause) {
  if (!impl_->host) return;
  for (auto& [id, p] : impl_->peers) {
    p->data = nullptr;
    // Sends the notice straight away, so it is out before the host is destroyed below.
    enet_peer_disconnect_now(p, cause);
  }
  impl_->peers.clear();
  impl_->close();
}

std::string NetSocket::PeerAddress(uint32_t peer) const {
  ENetPeer* p = impl_->find(peer);
  if (!p) return {};
  char buf[64] = {0};
  if (enet_address_get_host_ip(&p->address, buf, sizeof buf) != 0) return {};
  return buf;
}

void NetSocket::SetTimeouts(uint32_t minimumMs, uint32_t maximumMs) {
  impl_->timeoutMin = minimumMs;
  impl_->timeoutMax = maximumMs;
  // Peers already connected get the new limits too, not just later ones.
  for (auto& [id, p] : impl_->peers) enet_peer_timeout(p, 32, minimumMs, maximumMs);
}

// Both totals belong to the current host: they start again with a new Listen or Connect and read 0
// when closed.
uint64_t NetSocket::bytesSent() const { return impl_->host ? impl_->host->totalSentData : 0; }
uint64_t NetSocket::bytesReceived() const { return impl_->host ? impl_->host->totalReceivedData : 0; }

}  // namespace wv
