/*
 * Wraps an ENet host with a single outgoing peer. Open resolves the address and begins connecting
 * without waiting; Service then polls without blocking and hands connects, packets and disconnects
 * to a callback. The connected and closed flags gate sending and servicing, and a closed
 * connection is not reopened. On Linux the socket's error queue is also read to notice an
 * unreachable server early.
 */
#include "rooms/EnetConnection.h"

#include <enet/enet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>

#include "rooms/Protocol.h"

namespace wv {

bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port) {
  // Splitting at the last colon lets bracketed IPv6 text through: "[::1]:5055" gives host "::1"
  // and port 5055.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  long p = 0;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    p = p * 10 + (c - '0');
    // Checked after each digit, so a long run of digits cannot overflow p.
    if (p > 65535) return false;
  }
  if (p < 1) return false;
  port = static_cast<uint16_t>(p);
  return true;
}

void EnsureEnetInitialised() {
  static std::once_flag once;
  // Runs once per process even with several threads calling; the matching cleanup is registered
  // only if initialisation succeeded.
  std::call_once(once, [] {
    if (enet_initialize() == 0) std::atexit(enet_deinitialize);
  });
}

std::unique_ptr<EnetConnection> EnetConnection::Open(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                                     std::string& error, uint16_t localPort) {
  EnsureEnetInitialised();
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    error = "cannot resolve " + host;
    return nullptr;
  }
  address.port = port;
  std::unique_ptr<EnetConnection> c(new EnetConnection());
  ENetAddress local{};
  local.host = ENET_HOST_ANY;
  local.port = localPort;
  // Without a local port, the null address lets the system choose one. The zeros leave bandwidth
  // unlimited.
  c->host_ = enet_host_create(localPort ? &local : nullptr, 1, wire::kChannelCount, 0, 0);
  if (!c->host_) {
    error = "cannot open a socket";
    return nullptr;
  }
  c->host_->maximumPacketSize = wire::Limits::kMaxServerMessage + 64;
  // ENet seeds its connection ids from the host's memory address and the
  // clock's second, so a client made where the last one was freed, within the
  // same second, would present the same id and the server would take its
  // connect for a repeat of the old one's.
  std::random_device rd;
  c->host_->randomSeed = rd();
  // Hear "port unreachable" from the other end: a server that is gone is
  // known at once instead of after the timeout.
  int on = 1;
  setsockopt(c->host_->socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  c->peer_ = enet_host_connect(c->host_, &address, wire::kChannelCount, 0);
  if (!c->peer_) {
    error = "cannot start the connection";
    return nullptr;
  }
  // The 0 keeps ENet's default retry limit. Equal minimum and maximum make timeoutMs the deciding
  // time for unanswered reliable packets.
  enet_peer_timeout(c->peer_, 0, timeoutMs, timeoutMs);
  return c;
}

EnetConnection::~EnetConnection() {
  if (host_) {
    // Tells a still-open peer at once, since no later Service call will deliver a queued
    // disconnect. Destroying the host also frees the peer, which it owns.
    if (peer_ && !closed_ && !abandoned_) {
      enet_peer_disconnect_now(peer_, 0);
      enet_host_flush(host_);
    }
    enet_host_destroy(host_);
  }
}

// Reads the socket's error queue; true when it holds "unreachable" from the peer.
bool EnetConnection::peerUnreachable() {
  bool unreachable = false;
  // Bounds the work of one call should errors keep arriving.
  for (int i = 0; i < 16; ++i) {
    char data[256], control[512];
    sockaddr_in from{};
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // MSG_DONTWAIT makes an empty queue return an error, which ends the loop.
    if (recvmsg(static_cast<int>(host_->socket), &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
      auto* e = reinterpret_cast<sock_extended_err*>(CMSG_DATA(c));
      // Only errors reported by ICMP count, and only refused or host unreachable; other queued
      // errors are read and dropped.
      if (e->ee_origin == SO_EE_ORIGIN_ICMP && (e->ee_errno == ECONNREFUSED || e->ee_errno == EHOSTUNREACH))
        unreachable = true;
    }
  }
  return unreachable;
}

void EnetConnection::Service(const std::function<void(const Event&)>& onEvent) {
  if (!host_ || closed_) return;
  ENetEvent ev;
  int rc = enet_host_service(host_, &ev, 0);
  // Other service errors leave the connection open, and the next call tries again.
  if (rc < 0 && peerUnreachable()) {
    connected_ = false;
    // Set before the callback, so a handler already sees the connection as closed.
    closed_ = true;
    Event out{};
    out.kind = Kind::Disconnected;
    out.unreachable = true;
    onEvent(out);
    return;
  }
  while (rc > 0) {
    Event out{};
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Set before the callback because handlers send from it, as the chat client does with its
        // Hello.
        connected_ = true;
        // States go unreliable; ENet's throttle would drop them on jitter alone.
        enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        out.kind = Kind::Connected;
        onEvent(out);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        connected_ = false;
        closed_ = true;
        // ENet has reset the peer by now; null keeps later calls from using it.
        peer_ = nullptr;
        out.kind = Kind::Disconnected;
        out.data = ev.data;
        onEvent(out);
        return;
      case ENET_EVENT_TYPE_RECEIVE:
        out.kind = Kind::Received;
        // The span points into ENet's packet, which is destroyed after the callback. A handler
        // must copy bytes it wants to keep.
        out.bytes = std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength);
        out.channel = ev.channelID;
        onEvent(out);
        enet_packet_destroy(ev.packet);
        if (closed_) return;
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    // Takes further events already queued, without polling the socket again.
    rc = enet_host_check_events(host_, &ev);
  }
}

bool EnetConnection::Send(std::span<const uint8_t> bytes, uint8_t channel, bool reliable) {
  if (!peer_ || !connected_ || closed_) return false;
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!p) return false;
  // A successful send passes ownership of the packet to ENet; after a failure it must be destroyed
  // here.
  if (enet_peer_send(peer_, channel, p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void EnetConnection::Flush() {
  if (host_ && !closed_) enet_host_flush(host_);
}

void EnetConnection::Disconnect() {
  // Lets queued packets go out first. The connection closes only when Service receives the
  // disconnect event, so the caller must keep servicing it.
  if (peer_ && !closed_) enet_peer_disconnect_later(peer_, 0);
}

uint32_t EnetConnection::roundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }

int EnetConnection::socket() const { return host_ ? static_cast<int>(host_->socket) : -1; }

}  // namespace wv
