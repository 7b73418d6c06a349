/*
 * Runs a multiplayer room server on one ENet host, with lobby, game and chat tiers that the
 * configuration switches on separately. Each pass of the loop takes ENet events, turns packets
 * into typed messages, lets the room model or the directory decide, and queues replies that leave
 * in one flush. Sessions, rooms and lists are used by the loop's thread without locks; other
 * threads ask for a stop or a drain through atomic flags. A lobby request yields a ticket from the
 * directory, and redeeming that ticket is what creates or enters a room. Start has to succeed
 * before Run.
 */
#include "server/rooms/RoomServer.h"

#include <enet/enet.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <thread>

#include "rooms/EnetConnection.h"
#include "rooms/PropertyRules.h"
#include "rooms/Protocol.h"
#include "rooms/RoomModel.h"
#include "server/rooms/Directory.h"
#include "server/rooms/ServerLog.h"

namespace wv {

using namespace wire;

namespace {

// Draws 64 random bits at a time and spells them as hex, lowest four bits first, so one draw gives
// up to 16 digits: 8 digits use half a draw, 32 use two. The generator is per thread, so callers
// need no lock.
std::string randomHex(size_t chars) {
  static thread_local std::mt19937_64 rng([] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
  }());
  static const char* hex = "0123456789abcdef";
  std::string s;
  while (s.size() < chars) {
    uint64_t v = rng();
    for (int i = 0; i < 16 && s.size() < chars; ++i) s.push_back(hex[(v >> (4 * i)) & 15]);
  }
  return s;
}

struct HostedRoom;

// One connected peer. The sessions map owns it, while ENet's peer data, room members and chatUsers
// hold raw pointers, so depart() has to run before it is erased.
struct Session {
  ENetPeer* peer = nullptr;
  uint64_t serial = 0;
  std::string address;
  double connectedAt = 0;
  // Set once the handshake is accepted and cleared by depart(), so presence is withdrawn once.
  bool hello = false;
  Role role = Role::Lobby;
  std::string userId, nick;
  bool inLobby = false;
  // Null outside a room, with actor at 0; enterWithTicket and leaveRoom change the two together.
  HostedRoom* room = nullptr;
  int actor = 0;
  // Chat.
  int chatStatus = 0;
  std::string chatMessage;
  std::set<std::string> friends;
  // Flood and offences.
  double msgTokens = 0, byteTokens = 0, refillAt = 0;
  int offences = 0;
  double offenceWindowStart = 0;
  // The session is closing: its packets are ignored and sendAll passes it by until ENet reports
  // the disconnection.
  bool kicked = false;
};

// Pairs the room's rules and state with the connections that reach its members. Both sides go by
// actor number and must change together; the Session pointers are borrowed.
struct HostedRoom {
  explicit HostedRoom(const CreateRoom& o, int cap) : model(o, cap) {}
  RoomModel model;
  std::map<int, Session*> members;
  bool dirty = true;  // the directory entry needs publishing
};

}  // namespace

class RoomServerImpl {
 public:
  explicit RoomServerImpl(RoomServerConfig c) : cfg(std::move(c)) {
    // Settled before anything else, since the directory, tickets and logs all identify the server
    // by this id.
    if (cfg.serverId.empty()) cfg.serverId = randomHex(8);
    // Zero of now(), which clients receive as server time; each server therefore has its own time
    // base.
    epoch = std::chrono::steady_clock::now();
  }

  // HTTP goes first because its handlers read metrics and draining from this object. Sessions
  // still in the map, including those shutdown() closed, get an immediate disconnect, since no
  // later pass would serve a gentler one.
  ~RoomServerImpl() {
    stopHttp();
    if (host) {
      for (auto& [peer, s] : sessions) {
        enet_peer_disconnect_now(peer, static_cast<uint32_t>(DisconnectCause::ServerShutdown));
      }
      enet_host_flush(host);
      enet_host_destroy(host);
    }
  }

  // ------------------------------------------------------------ set-up
  bool Start(std::string& error) {
    EnsureEnetInitialised();
    ENetAddress addr{};
    if (cfg.bindHost.empty() || cfg.bindHost == "0.0.0.0") {
      addr.host = ENET_HOST_ANY;
    } else if (enet_address_set_host(&addr, cfg.bindHost.c_str()) != 0) {
      error = "cannot resolve " + cfg.bindHost;
      return false;
    }
    addr.port = static_cast<uint16_t>(cfg.port);
    // ENet takes at most 4095 peers per host; a setting of 0 becomes 1 and 10000 becomes 4095.
    size_t peers = static_cast<size_t>(std::clamp(cfg.maxClients, 1, 4095));
    host = enet_host_create(&addr, peers, kChannelCount, 0, 0);
    if (!host) {
      error = "cannot listen on " + cfg.bindHost + ":" + std::to_string(cfg.port) + " (in use?)";
      return false;
    }
    // Oversize packets reach us (and are refused and counted) up to this;
    // beyond it ENet drops them. Per-peer buffering is bounded too.
    host->maximumPacketSize = 4 * Limits::kMaxMessage;
    host->maximumWaitingData = 8 * Limits::kMaxMessage;
    // Asks the socket for its port, because a configured port of 0 lets the system choose one and
    // clients must be given the real number.
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    boundPort = bound.port;
    std::string pub = cfg.publicHost;
    // Clients are sent to this address. When the server listens on all interfaces and no public
    // host is set, it is the loopback address, which works only on the same machine.
    if (pub.empty()) pub = (cfg.bindHost.empty() || cfg.bindHost == "0.0.0.0") ? "127.0.0.1" : cfg.bindHost;
    publicAddress = pub + ":" + std::to_string(boundPort);

    if (cfg.redis.empty()) {
      directory = MakeLocalDirectory();
    } else {
      directory = MakeRedisDirectory(cfg.redis, cfg.serverId, cfg.heartbeatSeconds, error);
      if (!directory) return false;
    }
    // A negative metricsPort leaves HTTP off; 0 takes any free port.
    if (cfg.metricsPort >= 0 && !startHttp(error)) return false;
    heartbeat();
    ServerLog::Info("server.started", {{"server", cfg.serverId},
                                       {"address", publicAddress},
                                       {"roles", roles()},
                                       {"directory", cfg.redis.empty() ? "memory" : "redis " + cfg.redis}});
    running = true;
    return true;
  }

  std::string roles() const {
    std::string r;
    if (cfg.lobby) r += "lobby";
    if (cfg.game) r += std::string(r.empty() ? "" : ",") + "game";
    if (cfg.chat) r += std::string(r.empty() ? "" : ",") + "chat";
    return r;
  }

  // Binds on the calling thread so that Start can report a failure, and gives only the accept loop
  // to a new thread.
  bool startHttp(std::string& error) {
    http = std::make_unique<httplib::Server>();
    http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(metrics.Render(cfg.serverId), "text/plain; version=0.0.4");
    });
    http->Get("/health", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(draining ? "draining\n" : "ok\n", "text/plain");
      // The 503 lets a health check see the drain while running rooms are still being played.
      if (draining) res.status = 503;
    });
    int port = cfg.metricsPort;
    if (port == 0) {
      port = http->bind_to_any_port(cfg.metricsBind.c_str());
    } else if (!http->bind_to_port(cfg.metricsBind.c_str(), port)) {
      port = -1;
    }
    if (port <= 0) {
      error = "cannot serve metrics on " + cfg.metricsBind + ":" + std::to_string(cfg.metricsPort);
      http.reset();
      return false;
    }
    httpPort = port;
    httpThread = std::thread([this] { http->listen_after_bind(); });
    return true;
  }

  // stop() makes listen_after_bind return so that the join can finish, and the server object is
  // freed only after its thread has ended. Does nothing when HTTP was never started.
  void stopHttp() {
    if (http) http->stop();
    if (httpThread.joinable()) httpThread.join();
    http.reset();
  }

  // ------------------------------------------------------------ the loop
  // One pass: take in everything that arrived, handle it, then send what the
  // handling queued in a single walk of ENet's peers (each walk visits every
  // connection, so a pass costs time per peer whatever it carries). Passes
  // begin at most once a tick: what arrives in between is handled together,
  // and what goes to one peer in a pass shares a datagram.
  void Run() {
    using Clock = std::chrono::steady_clock;
    // Held between 0 and 50 ms, so a large setting can't hold up ENet's acknowledgements and
    // pings. At 0 there is no sleep and waitReadable alone sets the pace.
    const auto tick = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::clamp(cfg.tickSeconds, 0.0, 0.05)));
    auto passAt = Clock::now();
    while (!stopFlag.load()) {
      // The exchange takes the request and clears it in one step; the drain then runs on this
      // thread, where sessions may be touched.
      if (drainFlag.exchange(false)) beginDrain();
      servicePass();
      timers();
      // Sends what the handlers and timers queued; without it replies would wait for ENet's next
      // service call.
      enet_host_flush(host);
      countPass();
      // A drain ends when the last client has gone or the deadline passes, whichever comes first;
      // shutdown() closes those who remain.
      if (draining && (sessions.empty() || now() >= drainDeadline)) break;
      // With a 10 ms tick and 3 ms of work the loop sleeps 7 ms, then waits up to 5 ms more on a
      // quiet socket, so an idle server begins a pass about every 15 ms. A datagram that came
      // during the sleep ends the wait at once.
      auto next = passAt + tick;
      if (Clock::now() < next) std::this_thread::sleep_until(next);
      waitReadable(kIdleWaitMs);
      passAt = Clock::now();
    }
    shutdown();
  }

  // Longest wait for a datagram: ENet's retransmissions, pings and timeouts,
  // and the server's timers, run in passes.
  static constexpr int kIdleWaitMs = 5;

  void countPass() {
    // ENet's own totals are 32 bits and wrap; the metrics take the differences.
    metrics.passes.fetch_add(1, std::memory_order_relaxed);
    // Unsigned subtraction stays right across a wrap: going from 4294967290 to 4 gives 10 packets.
    metrics.datagramsIn.fetch_add(host->totalReceivedPackets - seenReceived, std::memory_order_relaxed);
    metrics.datagramsOut.fetch_add(host->totalSentPackets - seenSent, std::memory_order_relaxed);
    seenReceived = host->totalReceivedPackets;
    seenSent = host->totalSentPackets;
  }

  // A datagram, the time-out and an error all lead to the next pass, so the result of poll isn't
  // needed.
  void waitReadable(int timeoutMs) {
    pollfd p{static_cast<int>(host->socket), POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
  }

  // Takes events without blocking. Fewer than 256 datagrams and no connection change mean the
  // socket was emptied, so the pass ends; a full 256 means more may be waiting and earns another
  // round.
  void servicePass() {
    ENetEvent ev;
    // ENet's receive takes at most 256 datagrams a call and stops early at a
    // connection or disconnection, as its walk does at a timeout: call again
    // then (a few times at most, so timers keep running under any load).
    for (int round = 0; round < 8; ++round) {
      uint32_t before = host->totalReceivedPackets;
      bool again = false;
      // With a zero timeout ENet reads and sends once without waiting; enet_host_check_events then
      // hands out what is already queued without touching the socket.
      int rc = enet_host_service(host, &ev, 0);
      // Events not taken within the budget wait in ENet's queue for the next pass.
      for (int budget = 4096; rc > 0; rc = enet_host_check_events(host, &ev)) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT || ev.type == ENET_EVENT_TYPE_DISCONNECT) again = true;
        onEvent(ev);
        if (--budget == 0) return;
      }
      if (!again && host->totalReceivedPackets - before < 256) return;
    }
  }

  // Seconds since this object was built, from a clock that doesn't jump when the system time is
  // set.
  double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count(); }

  // Due times start at 0, so each enabled job runs in the first pass. The next one is counted from
  // t, not from the missed due time, so after a stall a late job runs once instead of catching up.
  void timers() {
    double t = now();
    if (t >= nextHeartbeat) {
      nextHeartbeat = t + cfg.heartbeatSeconds;
      heartbeat();
    }
    if (t >= nextHousekeeping) {
      nextHousekeeping = t + 0.5;
      housekeeping(t);
    }
    if (cfg.lobby && t >= nextList) {
      nextList = t + cfg.listSeconds;
      sendListUpdates(false);
    }
    // Taken in every pass, so chat from other servers waits for no timer.
    for (auto& item : directory->TakeRelayed()) deliverRelayed(item);
  }

  // Publishing comes first because SetRoomProps merely marks a room dirty; its change reaches the
  // directory here at the latest. A draining server sends no heartbeat, as beginDrain has
  // withdrawn it.
  void heartbeat() {
    publishDirtyRooms();
    GameServerInfo self;
    self.id = cfg.serverId;
    self.address = publicAddress;
    self.players = static_cast<int>(metrics.roomClients.load());
    self.rooms = static_cast<int>(rooms.size());
    if (!draining) directory->Heartbeat(self, cfg.game, cfg.lobby, cfg.chat);
  }

  void housekeeping(double t) {
    // Connections that never said hello, and clients over their offences.
    std::vector<ENetPeer*> late;
    // A hello must come within helloSeconds of connecting. Otherwise a silent connection would
    // hold its peer slot for as long as it answered pings.
    for (auto& [peer, s] : sessions)
      if (!s->hello && t - s->connectedAt > cfg.helloSeconds) late.push_back(peer);
    for (ENetPeer* p : late) {
      ServerLog::Warn("client.no_hello", {{"server", cfg.serverId}, {"peer", sessions[p]->address}});
      close(sessions[p].get(), DisconnectCause::DisconnectByServer, "no hello");
    }
  }

  // Stops new arrivals and lets rooms go on until drainSeconds run out. From here onHello,
  // onCreate and enterWithTicket refuse. A second request changes nothing, so it can't push the
  // deadline back.
  void beginDrain() {
    if (draining) return;
    draining = true;
    drainDeadline = now() + cfg.drainSeconds;
    directory->Withdraw(cfg.serverId);
    ServerLog::Info("server.draining", {{"server", cfg.serverId},
                                        {"clients", std::to_string(sessions.size())},
                                        {"rooms", std::to_string(rooms.size())}});
    // Lobby and chat clients can go elsewhere now; rooms play on.
    std::vector<Session*> idle;
    // Collected before any is closed, since close() broadcasts and edits shared maps. The sessions
    // map keeps its entries until ENet reports each disconnection.
    for (auto& [p, s] : sessions)
      if (!s->room) idle.push_back(s.get());
    for (Session* s : idle) close(s, DisconnectCause::ServerShutdown, "the server is restarting");
  }

  // Runs after the last pass, so it has to flush the farewells itself. Closing a session also
  // takes it out of its room, so emptied rooms leave the directory before the server is withdrawn.
  void shutdown() {
    std::vector<Session*> all;
    for (auto& [p, s] : sessions) all.push_back(s.get());
    for (Session* s : all) close(s, DisconnectCause::ServerShutdown, "the server is shutting down");
    enet_host_flush(host);
    directory->Withdraw(cfg.serverId);
    ServerLog::Info("server.stopped", {{"server", cfg.serverId}});
    running = false;
  }

  // ------------------------------------------------------------ events
  void onEvent(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // A new connection from the address and port of one we still hold:
        // that socket's old user is gone (a crashed client whose port was
        // given to a new one). Drop the old peer at once, or the rest of its
        // reliable stream would reach the newcomer.
        uint64_t key = addressKey(ev.peer->address);
        auto same = byAddress.find(key);
        if (same != byAddress.end() && same->second != ev.peer) {
          ENetPeer* old = same->second;
          auto it = sessions.find(old);
          if (it != sessions.end()) {
            // Must come before the erase: a room, chatUsers and the lobby count may still refer to
            // this session.
            depart(it->second.get());
            sessions.erase(it);
          }
          old->data = nullptr;
          // A reset sends nothing and raises no disconnect event, so the clean-up and the count
          // have to be done here.
          enet_peer_reset(old);
          metrics.disconnections.fetch_add(1);
        }
        byAddress[key] = ev.peer;
        auto s = std::make_unique<Session>();
        s->peer = ev.peer;
        s->serial = ++serials;
        char ip[64] = "?";
        enet_address_get_host_ip(&ev.peer->address, ip, sizeof ip);
        s->address = std::string(ip) + ":" + std::to_string(ev.peer->address.port);
        s->connectedAt = now();
        // Both buckets start full, so a client may send a burst right after connecting.
        s->msgTokens = cfg.messageBurst;
        s->byteTokens = cfg.byteBurst;
        s->refillAt = s->connectedAt;
        s->offenceWindowStart = s->connectedAt;
        // An equal minimum and maximum let the configured time decide: 10 seconds gives 10000 ms
        // without acknowledgement before ENet drops the peer. The 0 keeps ENet's default retry
        // limit.
        auto ms = static_cast<uint32_t>(cfg.clientTimeoutSeconds * 1000);
        enet_peer_timeout(ev.peer, 0, ms, ms);
        // Unreliable packets (states) are never thinned out by ENet's throttle:
        // the newest state is what the other peers need.
        enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        // Receive events find the session through this pointer. The Session is on the heap, so
        // moving its unique_ptr into the map leaves the address valid.
        ev.peer->data = s.get();
        sessions[ev.peer] = std::move(s);
        metrics.connections.fetch_add(1);
        metrics.clients = static_cast<int64_t>(sessions.size());
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        // Erased only while it is still this peer's entry; a newcomer from the same address may
        // have taken it over.
        auto same = byAddress.find(addressKey(ev.peer->address));
        if (same != byAddress.end() && same->second == ev.peer) byAddress.erase(same);
        auto it = sessions.find(ev.peer);
        if (it != sessions.end()) {
          // Finds nothing left to undo when close() has already taken the session out.
          depart(it->second.get());
          sessions.erase(it);
        }
        ev.peer->data = nullptr;
        metrics.disconnections.fetch_add(1);
        metrics.clients = static_cast<int64_t>(sessions.size());
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        auto* s = static_cast<Session*>(ev.peer->data);
        // A closing peer stays connected until its queue is sent, so its packets still arrive and
        // are ignored here. The span is valid only until the packet is destroyed below.
        if (s && !s->kicked) onPacket(s, std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  // Packs the 32-bit host above the 16-bit port, so each pair has its own key: host 0x0100007F
  // with port 0x1388 gives 0x0100007F1388.
  static uint64_t addressKey(const ENetAddress& a) { return (static_cast<uint64_t>(a.host) << 16) | a.port; }

  // Ends a session: the peer is told why and dropped now.
  void close(Session* s, DisconnectCause cause, const std::string& text) {
    if (!s || s->kicked) return;
    // Set first, so broadcasts made by depart() skip this peer and a nested close returns at once.
    s->kicked = true;
    send(s, Refused{cause, text});
    // The notice has to be queued before this call, because ENet takes no more packets for a
    // disconnecting peer; the "later" form delivers the queue first. The session stays in the map
    // until the disconnect event, so callers may still use s after close().
    enet_peer_disconnect_later(s->peer, static_cast<uint32_t>(cause));
    depart(s);
  }

  // Takes a session out of its room, lobby and presence (once).
  void depart(Session* s) {
    if (s->room) leaveRoom(s, false);
    if (s->inLobby) {
      s->inLobby = false;
      --metrics.lobbyClients;
    }
    if (s->hello) {
      s->hello = false;
      if (s->role == Role::Chat) {
        --metrics.chatClients;
        // Removed before the broadcast, so users who list themselves as a friend aren't sent their
        // own departure.
        chatUsers.erase(s->userId);
        directory->ClearPresence(s->userId, cfg.serverId, Directory::Tier::Chat);
        ChatRelay st;
        st.isStatus = true;
        st.status = ChatStatusUpdate{s->userId, ChatUserStatus::Offline, false, ""};
        broadcastStatus(st, true);
      } else {
        // Lobby and game connections share this tier, as set in onHello; the Game tier was cleared
        // by leaveRoom above.
        directory->ClearPresence(s->userId, cfg.serverId, Directory::Tier::Lobby);
      }
    }
  }

  // Two token buckets, one for messages and one for bytes, refilled for the time since the last
  // packet and capped at the burst size. With a burst of 100, 50 messages a second and 10 tokens
  // left, half a second later there are 35, and this message leaves 34. Both must suffice or
  // neither is charged. A packet bigger than byteBurst is refused however long the client waits.
  bool admitFlow(Session* s, size_t bytes) {
    double t = now();
    double dt = t - s->refillAt;
    s->refillAt = t;
    s->msgTokens = std::min(cfg.messageBurst, s->msgTokens + dt * cfg.messagesPerSecond);
    s->byteTokens = std::min(cfg.byteBurst, s->byteTokens + dt * cfg.bytesPerSecond);
    if (s->msgTokens < 1 || s->byteTokens < static_cast<double>(bytes)) return false;
    s->msgTokens -= 1;
    s->byteTokens -= static_cast<double>(bytes);
    return true;
  }

  // Counts offences in a window that restarts with the first offence after it has run out. With a
  // limit of 20, the 21st within one window closes the session. So s may be kicked on return,
  // though it still exists.
  void offence(Session* s) {
    double t = now();
    if (t - s->offenceWindowStart > cfg.offenceWindowSeconds) {
      s->offenceWindowStart = t;
      s->offences = 0;
    }
    if (++s->offences > cfg.offenceLimit) {
      metrics.kicked.fetch_add(1);
      ServerLog::Warn("client.dropped", {{"server", cfg.serverId},
                                         {"peer", s->address},
                                         {"user", s->userId},
                                         {"why", "repeated refused requests"}});
      close(s, DisconnectCause::Kicked, "too many refused requests");
    }
  }

  // Counts in the metrics and against the client even when tell is false and nothing is sent.
  void refuse(Session* s, MsgType request, ErrorCode cause, const std::string& detail, bool tell = true) {
    metrics.Refused(cause);
    if (tell && !s->kicked) send(s, Refusal{request, cause, detail});
    offence(s);
  }

  void onPacket(Session* s, std::span<const uint8_t> bytes) {
    metrics.messagesIn.fetch_add(1, std::memory_order_relaxed);
    metrics.bytesIn.fetch_add(bytes.size(), std::memory_order_relaxed);
    // Read ahead of decoding, so a flooded or oversize message can be named in its refusal without
    // the cost of decoding it.
    MsgType type = PeekType(bytes);
    if (!admitFlow(s, bytes.size())) {
      // One refusal notice per burst is enough; every flooded message counts.
      refuse(s, type, ErrorCode::Flood, "", s->msgTokens >= 0);
      // Below zero marks the burst as already reported. At 50 messages a second the bucket needs
      // 20 ms to reach 0 and 40 ms to admit a message, and each one refused in between puts it
      // back to -1, so a client has to pause to recover.
      s->msgTokens = -1;
      return;
    }
    if (bytes.size() > Limits::kMaxMessage) {
      refuse(s, type, ErrorCode::TooLarge, std::to_string(bytes.size()) + " bytes");
      return;
    }
    std::string err;
    auto m = DecodeClient(bytes, err);
    if (!m) {
      metrics.Refused(ErrorCode::BadMessage);
      ServerLog::Warn("message.refused", {{"server", cfg.serverId}, {"peer", s->address}, {"why", err}});
      // Before the hello, bytes that don't decode point to an incompatible client and end the
      // connection; afterwards they cost a refusal and an offence.
      if (!s->hello) {
        close(s, DisconnectCause::ProtocolMismatch, "not a room-service client");
        return;
      }
      send(s, Refusal{type, ErrorCode::BadMessage, err});
      offence(s);
      return;
    }
    if (!s->hello) {
      if (auto* h = std::get_if<Hello>(&*m)) onHello(s, *h);
      else close(s, DisconnectCause::ProtocolMismatch, "hello expected first");
      return;
    }
    std::visit([&](auto& msg) { onMessage(s, msg); }, *m);
  }

  // ------------------------------------------------------------ sending
  ENetPacket* packet(const ServerMessage& m, bool reliable) {
    // One writer serves every packet, so it is cleared first. ENet copies the bytes here, so the
    // next message may overwrite them while this packet is still queued.
    out.bytes().clear();
    EncodeTo(out, m);
    return enet_packet_create(out.bytes().data(), out.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  }

  void send(Session* s, const ServerMessage& m, bool reliable = true) {
    ENetPacket* p = packet(m, reliable);
    if (!p) return;
    metrics.messagesOut.fetch_add(1, std::memory_order_relaxed);
    metrics.bytesOut.fetch_add(p->dataLength, std::memory_order_relaxed);
    // On success ENet owns the packet; on failure it is still ours to free.
    if (enet_peer_send(s->peer, reliable ? kReliableChannel : kUnreliableChannel, p) != 0) enet_packet_destroy(p);
  }

  // One packet to many peers.
  template <class Peers>
  void sendAll(const Peers& targets, const ServerMessage& m, bool reliable = true) {
    // Encoded once and shared through ENet's reference count, which spares a copy per target.
    // Sending only queues, so p is still alive when its length is read below.
    ENetPacket* p = packet(m, reliable);
    if (!p) return;
    size_t n = 0;
    for (Session* s : targets) {
      if (!s || s->kicked) continue;
      if (enet_peer_send(s->peer, reliable ? kReliableChannel : kUnreliableChannel, p) == 0) ++n;
    }
    metrics.messagesOut.fetch_add(n, std::memory_order_relaxed);
    metrics.bytesOut.fetch_add(n * p->dataLength, std::memory_order_relaxed);
    // No peer's queue took the packet, so nothing else will free it.
    if (p->referenceCount == 0) enet_packet_destroy(p);
  }

  // Actor numbers without a connected member are skipped.
  std::vector<Session*> roomTargets(HostedRoom* r, const std::vector<int>& actors) {
    std::vector<Session*> v;
    v.reserve(actors.size());
    for (int a : actors) {
      auto it = r->members.find(a);
      if (it != r->members.end()) v.push_back(it->second);
    }
    return v;
  }

  std::vector<Session*> everyone(HostedRoom* r) {
    std::vector<Session*> v;
    for (auto& [a, s] : r->members) v.push_back(s);
    return v;
  }

  std::vector<Session*> othersOf(HostedRoom* r, int actor) {
    std::vector<Session*> v;
    for (auto& [a, s] : r->members)
      if (a != actor) v.push_back(s);
    return v;
  }

  // ------------------------------------------------------------ hello
  void onHello(Session* s, const Hello& h) {
    // Nothing is recorded until all checks pass, so a close() from here leaves depart() no
    // presence to clear.
    if (h.protocol != kProtocolVersion)
      return close(s, DisconnectCause::ProtocolMismatch,
                   "protocol " + std::to_string(h.protocol) + " is not " + std::to_string(kProtocolVersion));
    // An empty appVersion in the configuration accepts any client version.
    if (!cfg.appVersion.empty() && h.appVersion != cfg.appVersion)
      return close(s, DisconnectCause::AppVersionMismatch, "this server serves version " + cfg.appVersion);
    if (draining) return close(s, DisconnectCause::ServerShutdown, "the server is restarting");
    bool allowed = (h.role == Role::Lobby && cfg.lobby) || (h.role == Role::Game && cfg.game) ||
                   (h.role == Role::Chat && cfg.chat);
    if (!allowed) return close(s, DisconnectCause::DisconnectByServer, "this server has no such tier");
    if (!h.userId.empty() && !PropertyRules::IsValidUserId(h.userId)) {
      metrics.Refused(ErrorCode::InvalidRequest);
      return close(s, DisconnectCause::DisconnectByServer, "bad user id");
    }
    if (h.role == Role::Chat) {
      if (h.userId.empty()) return close(s, DisconnectCause::DisconnectByServer, "chat needs a user id");
      // Chat finds its receiver by user id, so an id may be on line once: chatUsers covers this
      // server, the directory the others.
      if (chatUsers.count(h.userId) || !directory->ChatServerOf(h.userId).empty())
        return close(s, DisconnectCause::UserIdInUse, "that user id is on line already");
    }
    s->hello = true;
    s->role = h.role;
    s->userId = h.userId;
    s->nick = PropertyRules::CleanNickName(h.nickName);
    // Carries the cleaned nickname back, so the client learns the name the others will see. It is
    // queued before any answer about a ticket.
    send(s, Welcome{kProtocolVersion, h.role, now(), cfg.serverId, s->nick});
    if (h.role == Role::Chat) {
      ++metrics.chatClients;
      chatUsers[s->userId] = s;
      s->chatStatus = ChatUserStatus::Online;
      directory->SetPresence(s->userId, cfg.serverId, Directory::Tier::Chat, std::to_string(s->chatStatus));
    } else {
      directory->SetPresence(s->userId, cfg.serverId, Directory::Tier::Lobby, "");
    }
    // A game connection brings its ticket with the hello; EnterRoom is for a lobby connection that
    // moves into a room on this same server.
    if (h.role == Role::Game) enterWithTicket(s, h.ticket);
  }

  // ------------------------------------------------------------ lobby tier
  template <class M>
  void onMessage(Session* s, const M& m) {
    using T = std::decay_t<M>;
    if constexpr (std::is_same_v<T, Ping>) {
      send(s, Pong{m.clientTime, now()});
    } else if constexpr (std::is_same_v<T, Hello>) {
      refuse(s, MsgType::Hello, ErrorCode::InvalidRequest, "hello twice");
    } else if constexpr (std::is_same_v<T, wire::JoinLobby>) {
      if (!lobbyRequest(s, MsgType::JoinLobby)) return;
      // Joining twice sends the list again but counts the client once.
      if (!s->inLobby) {
        s->inLobby = true;
        ++metrics.lobbyClients;
      }
      send(s, wire::JoinedLobby{});
      RoomList full = fullList();
      // An existing baseline is left alone: other lobby clients haven't been told yet what changed
      // since it, and replacing it would lose those changes for them.
      if (!listedValid) {
        // Later changes are told relative to what this client just got.
        lastListed.clear();
        for (auto& e : full.rooms) lastListed.emplace(e.name, e);
        listedValid = true;
      }
      send(s, full);
    } else if constexpr (std::is_same_v<T, wire::LeaveLobby>) {
      if (!lobbyRequest(s, MsgType::LeaveLobby)) return;
      if (s->inLobby) {
        s->inLobby = false;
        --metrics.lobbyClients;
      }
      send(s, wire::LeftLobby{});
    } else if constexpr (std::is_same_v<T, CreateRoom>) {
      if (!lobbyRequest(s, MsgType::CreateRoom)) return;
      onCreate(s, m);
    } else if constexpr (std::is_same_v<T, JoinRoom>) {
      if (!lobbyRequest(s, MsgType::JoinRoom)) return;
      onJoin(s, m);
    } else if constexpr (std::is_same_v<T, JoinRandom>) {
      if (!lobbyRequest(s, MsgType::JoinRandom)) return;
      onRandom(s, m);
    } else if constexpr (std::is_same_v<T, EnterRoom>) {
      if (s->role != Role::Lobby || !cfg.game || s->room)
        return refuse(s, MsgType::EnterRoom, ErrorCode::InvalidRequest, "");
      enterWithTicket(s, m.ticket);
    } else if constexpr (std::is_same_v<T, FindFriends>) {
      if (s->role == Role::Chat) return refuse(s, MsgType::FindFriends, ErrorCode::InvalidRequest, "");
      send(s, FriendList{directory->LookUp(m.userIds)});
    } else if constexpr (std::is_same_v<T, ChatSend> || std::is_same_v<T, wire::ChatStatus> ||
                         std::is_same_v<T, ChatFriends>) {
      if (s->role != Role::Chat) return refuse(s, ClientTypeOf<T>(), ErrorCode::InvalidRequest, "not a chat connection");
      onChat(s, m);
    } else {
      onRoomMessage(s, m);
    }
  }

  // Common gate for matchmaking requests. When it returns false the refusal has already been sent
  // and counted, so callers just return.
  bool lobbyRequest(Session* s, MsgType type) {
    if (s->role != Role::Lobby || !cfg.lobby) {
      refuse(s, type, ErrorCode::InvalidRequest, "not a lobby connection");
      return false;
    }
    if (s->room) {
      refuse(s, type, ErrorCode::AlreadyInRoom, "");
      return false;
    }
    return true;
  }

  // Answers a matchmaking step that failed. Unlike refuse() it counts no offence, since a full or
  // missing room is an ordinary outcome.
  void fail(Session* s, MatchOp op, ErrorCode code, const std::string& message) {
    metrics.joinFailures.fetch_add(1);
    send(s, OpFailed{op, code, message});
  }

  void ticketFor(Session* s, const Ticket& t, const std::string& address) {
    send(s, SeatTicket{t.op, t.id, address, t.serverId, t.roomName});
  }

  // Gives this server's own address without asking the directory, and an empty string when the id
  // isn't among the live game servers.
  std::string addressOf(const std::string& serverId) {
    if (serverId == cfg.serverId) return publicAddress;
    for (auto& g : directory->LiveGameServers())
      if (g.id == serverId) return g.address;
    return {};
  }

  // Only reserves. The room is made when the ticket is redeemed in enterWithTicket, perhaps on
  // another server, which is why the ticket carries the options. m is a copy because an empty name
  // is replaced.
  void onCreate(Session* s, CreateRoom m) {
    if (draining) return fail(s, MatchOp::Create, ErrorCode::NoGameServer, "the server is restarting");
    if (m.name.empty()) m.name = "Room " + randomHex(6);
    std::string detail;
    if (ErrorCode e = RoomModel::CheckCreate(m, PropertyRules::Game(), detail); e != ErrorCode::Ok) {
      metrics.Refused(e);
      return fail(s, MatchOp::Create, e, "bad room options: " + detail);
    }
    Ticket t;
    t.id = randomHex(32);
    t.userId = s->userId;
    t.roomName = m.name;
    t.op = MatchOp::Create;
    t.create = m;
    std::string address;
    ErrorCode e = directory->ReserveCreate(t, address);
    if (e == ErrorCode::NoGameServer) return fail(s, MatchOp::Create, e, "no game server is running");
    if (e != ErrorCode::Ok) return fail(s, MatchOp::Create, e, "a room named \"" + m.name + "\" exists");
    ticketFor(s, t, address);
  }

  // The seat is reserved before the client is sent to the game server, where CanAdmit checks the
  // room once more.
  void onJoin(Session* s, const JoinRoom& m) {
    Ticket t;
    t.id = randomHex(32);
    t.userId = s->userId;
    t.roomName = m.name;
    t.op = MatchOp::Join;
    DirectoryRoom found;
    if (ErrorCode e = directory->ReserveSeat(t, &found); e != ErrorCode::Ok) {
      // Indexed by the number of the ErrorCode, so the order must follow the enum: 2, 3 and 4 have
      // their texts here, and from 5 on ErrorCodeName is used.
      static const char* texts[] = {"", "", "no room of that name", "the room is full", "the room is closed"};
      std::string text = static_cast<size_t>(e) < 5 ? texts[static_cast<size_t>(e)] : ErrorCodeName(e);
      return fail(s, MatchOp::Join, e, text);
    }
    ticketFor(s, t, found.address.empty() ? addressOf(t.serverId) : found.address);
  }

  // The listing can be out of date by the time it is used, so ReserveSeat has the last word, and a
  // candidate it refuses passes the turn to the next.
  void onRandom(Session* s, const JoinRandom& m) {
    std::vector<DirectoryRoom> candidates;
    for (auto& r : directory->ListRooms()) {
      if (!r.isOpen || !r.isVisible) continue;
      // An expectedMaxPlayers of 0 accepts any size.
      if (m.expectedMaxPlayers > 0 && r.maxPlayers != m.expectedMaxPlayers) continue;
      // Reserved seats count as taken: 3 players and 1 reservation fill a room for 4.
      if (r.players + r.reserved >= r.maxPlayers) continue;
      if (!r.listed.Matches(m.filter)) continue;
      candidates.push_back(std::move(r));
    }
    // Fill the fullest rooms first, so players meet sooner.
    std::stable_sort(candidates.begin(), candidates.end(), [](const DirectoryRoom& a, const DirectoryRoom& b) {
      return a.players + a.reserved > b.players + b.reserved;
    });
    for (auto& c : candidates) {
      Ticket t;
      t.id = randomHex(32);
      t.userId = s->userId;
      t.roomName = c.name;
      t.op = MatchOp::Random;
      DirectoryRoom found;
      if (directory->ReserveSeat(t, &found) == ErrorCode::Ok)
        return ticketFor(s, t, found.address.empty() ? addressOf(t.serverId) : found.address);
    }
    fail(s, MatchOp::Random, ErrorCode::NoMatchFound, "no open room fits");
  }

  FriendList friendsOf(const std::vector<std::string>& ids) { return FriendList{directory->LookUp(ids)}; }

  // ------------------------------------------------------------ room lists
  RoomListEntry entryOf(const DirectoryRoom& r) const {
    RoomListEntry e;
    e.name = r.name;
    e.playerCount = r.players;
    e.maxPlayers = r.maxPlayers;
    e.isOpen = r.isOpen;
    e.isVisible = r.isVisible;
    e.properties = r.listed;
    return e;
  }

  // Stops at kMaxRoomsInList. When JoinLobby also makes it the baseline, the rooms left out count
  // as new in the next update and follow then.
  RoomList fullList() {
    RoomList l;
    l.full = true;
    for (auto& r : directory->ListRooms())
      if (r.isOpen && r.isVisible && l.rooms.size() < Limits::kMaxRoomsInList) l.rooms.push_back(entryOf(r));
    return l;
  }

  // The name isn't compared because the caller pairs entries by name.
  static bool sameEntry(const RoomListEntry& a, const RoomListEntry& b) {
    return a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers && a.isOpen == b.isOpen &&
           a.isVisible == b.isVisible && a.properties == b.properties;
  }

  void sendListUpdates(bool) {
    // With nobody in the lobby the comparison is skipped and the baseline dropped; the next
    // JoinLobby lays a new one.
    if (metrics.lobbyClients.load() <= 0) {
      lastListed.clear();
      listedValid = false;
      return;
    }
    std::map<std::string, RoomListEntry> current;
    for (auto& r : directory->ListRooms())
      if (r.isOpen && r.isVisible) current.emplace(r.name, entryOf(r));
    if (!listedValid) {
      lastListed = std::move(current);
      listedValid = true;
      return;
    }
    RoomList changes;
    for (auto& [n, e] : current) {
      auto it = lastListed.find(n);
      if (it == lastListed.end() || !sameEntry(it->second, e)) changes.rooms.push_back(e);
    }
    // A room that closed or was hidden is missing from current too, so clients are told it is
    // removed just as if it had ended.
    for (auto& [n, e] : lastListed)
      if (!current.count(n)) {
        RoomListEntry gone = e;
        gone.removed = true;
        changes.rooms.push_back(gone);
      }
    lastListed = std::move(current);
    if (changes.rooms.empty()) return;
    std::vector<Session*> lobby;
    for (auto& [p, s] : sessions)
      if (s->inLobby && !s->kicked) lobby.push_back(s.get());
    // Large change sets go in pieces that fit a message.
    size_t per = 256;
    // 600 changes go out as 256, 256 and 88.
    for (size_t i = 0; i < changes.rooms.size(); i += per) {
      RoomList part;
      part.rooms.assign(changes.rooms.begin() + static_cast<long>(i),
                        changes.rooms.begin() + static_cast<long>(std::min(changes.rooms.size(), i + per)));
      sendAll(lobby, part);
    }
  }

  // ------------------------------------------------------------ game tier
  void enterWithTicket(Session* s, const std::string& ticketId) {
    Ticket t;
    // An empty id is refused without asking the directory. From here on the ticket, not the
    // client, says which room and operation this is.
    if (ticketId.empty() || !directory->RedeemTicket(ticketId, cfg.serverId, t)) {
      metrics.Refused(ErrorCode::TicketInvalid);
      fail(s, MatchOp::Join, ErrorCode::TicketInvalid, "this server holds no seat for that ticket");
      return;
    }
    if (draining) return fail(s, t.op, ErrorCode::NoGameServer, "the server is restarting");
    // A ticket that names a user admits that user alone.
    if (!t.userId.empty() && t.userId != s->userId) {
      metrics.Refused(ErrorCode::TicketInvalid);
      return fail(s, t.op, ErrorCode::TicketInvalid, "the ticket is someone else's");
    }
    if (s->inLobby) {
      s->inLobby = false;
      --metrics.lobbyClients;
    }
    HostedRoom* room = nullptr;
    bool created = false;
    if (t.op == MatchOp::Create) {
      if (rooms.count(t.roomName)) return fail(s, MatchOp::Create, ErrorCode::RoomNameTaken, "the room exists");
      auto r = std::make_unique<HostedRoom>(t.create, std::clamp(cfg.maxRoomPlayers, 1, 255));
      room = r.get();
      // The key has to equal the model's name, by which leaveRoom erases the room.
      rooms[t.roomName] = std::move(r);
      created = true;
      metrics.roomsCreated.fetch_add(1);
      metrics.rooms = static_cast<int64_t>(rooms.size());
      ServerLog::Info("room.created", {{"server", cfg.serverId}, {"room", t.roomName}, {"by", s->userId}});
    } else {
      auto it = rooms.find(t.roomName);
      if (it == rooms.end()) return fail(s, t.op, ErrorCode::RoomNotFound, "the room has ended");
      room = it->second.get();
      // Checked at the door as well, because the room may have changed since the seat was
      // reserved.
      if (ErrorCode e = room->model.CanAdmit(s->userId); e != ErrorCode::Ok)
        return fail(s, t.op, e, ErrorCodeName(e));
    }
    int actor = room->model.AddMember(s->nick, s->userId);
    s->room = room;
    s->actor = actor;
    ++metrics.roomClients;
    metrics.joins.fetch_add(1);
    // The newcomer gets the snapshot first and the objects after it, on one ordered channel. Both
    // are queued within this call on the loop's thread, so no other change to the room can fall
    // between them.
    send(s, room->model.Snapshot(actor, created));
    sendAll(othersOf(room, actor), PlayerEntered{room->model.MemberWire(actor)});
    room->members[actor] = s;
    // The room's objects, in the order they were made, for the newcomer.
    for (auto& o : room->model.objects())
      send(s, Instantiated{o.owner, o.serverTime, o.viewId, o.templateName, o.position, o.rotation, o.group, o.data});
    // The player count has changed, so it is published at once for matchmaking to count with.
    room->dirty = true;
    publishRoom(room);
    directory->SetPresence(s->userId, cfg.serverId, Directory::Tier::Game, room->model.name());
  }

  void leaveRoom(Session* s, bool tellLeaver) {
    HostedRoom* room = s->room;
    if (!room) return;
    int actor = s->actor;
    // Erased first, so everyone() below yields just those who stay.
    room->members.erase(actor);
    auto removal = room->model.RemoveMember(actor);
    s->room = nullptr;
    s->actor = 0;
    --metrics.roomClients;
    directory->ClearPresence(s->userId, cfg.serverId, Directory::Tier::Game);
    if (tellLeaver) send(s, wire::Left{});
    std::vector<Session*> rest = everyone(room);
    // The objects that go with the player are reported first, then the departure, then a new
    // master if there is one; a newMaster of 0 means no change.
    for (int64_t id : removal.destroyedViews) sendAll(rest, Destroyed{id});
    sendAll(rest, PlayerLeft{actor, false});
    if (removal.newMaster) sendAll(rest, MasterChanged{removal.newMaster});
    if (room->model.empty()) {
      // A copy, because the erase below destroys the room and its model; room must not be used
      // after it.
      std::string name = room->model.name();
      directory->RemoveRoom(cfg.serverId, name);
      rooms.erase(name);
      metrics.roomsRemoved.fetch_add(1);
      metrics.rooms = static_cast<int64_t>(rooms.size());
      ServerLog::Info("room.removed", {{"server", cfg.serverId}, {"room", name}});
    } else {
      room->dirty = true;
      publishRoom(room);
    }
  }

  // Callers set dirty first; a room whose entry is current costs nothing, which lets
  // publishDirtyRooms call this for every room.
  void publishRoom(HostedRoom* room) {
    if (!room->dirty) return;
    room->dirty = false;
    DirectoryRoom d;
    d.name = room->model.name();
    d.serverId = cfg.serverId;
    d.address = publicAddress;
    d.players = room->model.memberCount();
    d.maxPlayers = room->model.maxPlayers();
    // A draining server publishes its rooms as closed, so that matchmaking sends nobody new.
    d.isOpen = room->model.isOpen() && !draining;
    d.isVisible = room->model.isVisible();
    d.listed = room->model.ListEntry().properties;
    d.expectedUsers = room->model.expectedUsers();
    for (auto& [a, m] : room->model.members()) d.memberUsers.push_back(m.userId);
    directory->PublishRoom(d);
  }

  void publishDirtyRooms() {
    for (auto& [n, r] : rooms) publishRoom(r.get());
  }

  template <class M>
  void onRoomMessage(Session* s, const M& m) {
    using T = std::decay_t<M>;
    constexpr MsgType type = ClientTypeOf<T>();
    HostedRoom* room = s->room;
    // From SetPlayerProps to LoadScene the branches share a pattern: the model checks the request
    // and applies any change, an error is refused, and the room is told after success, so peers
    // don't hear of something the model rejected.
    if (!room) return refuse(s, type, ErrorCode::NotInRoom, "");
    RoomModel& model = room->model;
    int me = s->actor;
    std::string detail;
    if constexpr (std::is_same_v<T, LeaveRoom>) {
      // This may destroy the room and leave room and model dangling, so nothing may use them
      // afterwards.
      leaveRoom(s, true);
    } else if constexpr (std::is_same_v<T, SetPlayerProps>) {
      PropertyTable changed;
      ErrorCode e = model.SetPlayerProperties(me, m.target, m.properties, changed, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      // The sender is told too, so all members see property changes in the server's order. An
      // empty result sends nothing.
      if (!changed.empty()) sendAll(everyone(room), PlayerPropsChanged{m.target, me, changed});
    } else if constexpr (std::is_same_v<T, SetRoomProps>) {
      PropertyTable changed;
      ErrorCode e = model.SetRoomProperties(me, m.properties, changed, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      if (changed.empty()) return;
      sendAll(everyone(room), RoomPropsChanged{me, changed});
      // Only keys shown in the lobby list make the directory entry stale. It waits for the next
      // heartbeat, join or other publication, which keeps frequent property changes off the
      // directory.
      for (auto& [k, v] : changed)
        for (auto& lk : model.listedKeys())
          if (lk == k) room->dirty = true;
    } else if constexpr (std::is_same_v<T, wire::AddScore>) {
      PropertyTable changed;
      ErrorCode e = model.AddScore(me, m.target, m.delta, m.basis, changed, detail);
      // Being late is no offence: treated as one, it could get a client dropped for merely losing
      // the race.
      if (e == ErrorCode::Stale) {
        metrics.staleScoreAdds.fetch_add(1);  // another peer reported the same event first
        return;
      }
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      if (!changed.empty()) sendAll(everyone(room), PlayerPropsChanged{m.target, me, changed});
    } else if constexpr (std::is_same_v<T, SetRoomFlags>) {
      bool changed = false;
      ErrorCode e = model.SetFlags(me, m.mask, m.isOpen, m.isVisible, changed);
      if (e != ErrorCode::Ok) return refuse(s, type, e, "");
      if (!changed) return;
      sendAll(everyone(room), RoomFlags{model.isOpen(), model.isVisible()});
      room->dirty = true;
      // Published now, unlike properties, so matchmaking learns quickly that a room was closed or
      // opened.
      publishRoom(room);
    } else if constexpr (std::is_same_v<T, wire::SetMaster>) {
      bool changed = false;
      ErrorCode e = model.SetMaster(me, m.actor, changed);
      if (e != ErrorCode::Ok) return refuse(s, type, e, "");
      if (changed) sendAll(everyone(room), MasterChanged{m.actor});
    } else if constexpr (std::is_same_v<T, Rpc>) {
      ErrorCode e = model.CheckRpc(me, m, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      // The model turns the target into actor numbers, and roomTargets turns those into
      // connections.
      sendAll(roomTargets(room, model.Recipients(me, m.target)), RpcCall{me, now(), m.viewId, m.method, m.args});
    } else if constexpr (std::is_same_v<T, Instantiate>) {
      // Taken once, so the model and the broadcast get the same time; later arrivals are sent the
      // model's.
      double t = now();
      ErrorCode e = model.AddObject(me, m, t, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      sendAll(othersOf(room, me), Instantiated{m.roomObject ? 0 : me, t, m.viewId, m.templateName, m.position,
                                               m.rotation, m.group, m.data});
    } else if constexpr (std::is_same_v<T, wire::Destroy>) {
      ErrorCode e = model.RemoveObject(me, m.viewId, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      sendAll(othersOf(room, me), Destroyed{m.viewId});
    } else if constexpr (std::is_same_v<T, State>) {
      ErrorCode e = model.CheckState(me, m.viewId, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      // Sent unreliably, so a lost state isn't repeated; seq is passed through for receivers to
      // tell old from new.
      sendAll(othersOf(room, me), StateUpdate{me, now(), m.viewId, m.seq, m.payload}, false);
    } else if constexpr (std::is_same_v<T, wire::LoadScene>) {
      ErrorCode e = model.LoadScene(me, m.scene, detail);
      if (e != ErrorCode::Ok) return refuse(s, type, e, detail);
      sendAll(othersOf(room, me), SceneLoad{m.scene});
    } else if constexpr (std::is_same_v<T, RaiseEvent>) {
      // The sender doesn't get its own event back, so All is narrowed to Others.
      RpcTarget target = m.target == RpcTarget::All ? RpcTarget::Others : m.target;
      sendAll(roomTargets(room, model.Recipients(me, target)), wire::Event{me, now(), m.code, m.data}, m.reliable);
    } else {
      refuse(s, type, ErrorCode::InvalidRequest, "");
    }
  }

  // ------------------------------------------------------------ chat tier
  static std::string channelFor(const std::string& otherUser) { return "@" + otherUser; }

  template <class M>
  void onChat(Session* s, const M& m) {
    using T = std::decay_t<M>;
    if constexpr (std::is_same_v<T, ChatSend>) {
      if (!PropertyRules::IsValidUserId(m.to)) return refuse(s, MsgType::ChatSend, ErrorCode::InvalidRequest, "to");
      ChatMessage out{s->userId, channelFor(s->userId), m.text};
      // Users on this server are tried first, which spares a directory lookup.
      auto it = chatUsers.find(m.to);
      if (it != chatUsers.end()) {
        send(it->second, out);
        metrics.chatDelivered.fetch_add(1);
        return;
      }
      std::string where = directory->ChatServerOf(m.to);
      // If the directory names this server for a user who isn't in chatUsers, its entry is out of
      // date and there is nobody to relay to.
      if (where.empty() || where == cfg.serverId) {
        metrics.chatUndelivered.fetch_add(1);
        return;
      }
      ChatRelay relay;
      relay.toUser = m.to;
      relay.message = out;
      directory->Relay(where, relay);
      // Counted when handed over. If the user has gone by the time it arrives, the receiving
      // server counts it as undelivered in deliverRelayed.
      metrics.chatDelivered.fetch_add(1);
    } else if constexpr (std::is_same_v<T, wire::ChatStatus>) {
      s->chatStatus = m.status;
      s->chatMessage = m.message;
      // Only the number goes to the directory, so someone who adds a friend on another server sees
      // the status without its text until the next change.
      directory->SetPresence(s->userId, cfg.serverId, Directory::Tier::Chat, std::to_string(m.status));
      ChatRelay st;
      st.isStatus = true;
      st.status = ChatStatusUpdate{s->userId, m.status, !m.message.empty(), m.message};
      broadcastStatus(st, true);
    } else if constexpr (std::is_same_v<T, ChatFriends>) {
      for (auto& id : m.userIds) {
        if (m.add) {
          // At the limit the remaining ids are passed over without a refusal; friends added before
          // stay.
          if (s->friends.size() >= Limits::kMaxList) break;
          s->friends.insert(id);
          // The friend's current status when on line.
          auto it = chatUsers.find(id);
          if (it != chatUsers.end()) {
            send(s, ChatStatusUpdate{id, it->second->chatStatus, !it->second->chatMessage.empty(),
                                     it->second->chatMessage});
          } else {
            int status = 0;
            if (!directory->ChatServerOf(id, &status).empty()) send(s, ChatStatusUpdate{id, status, false, ""});
          }
        } else {
          s->friends.erase(id);
        }
      }
    }
  }

  // A status change to the watchers here, and to other chat servers.
  void broadcastStatus(const ChatRelay& st, bool relayOut) {
    std::vector<Session*> watchers;
    // Friend lists are kept on the watcher's side, so finding who watches a user means going
    // through all chat users here.
    for (auto& [u, w] : chatUsers)
      if (w->friends.count(st.status.user)) watchers.push_back(w);
    if (!watchers.empty()) sendAll(watchers, st.status);
    // relayOut is false for a status that came from another server; otherwise servers would pass
    // it round without end.
    if (relayOut && directory->shared()) directory->RelayStatus(st);
  }

  void deliverRelayed(const ChatRelay& item) {
    if (item.isStatus) return broadcastStatus(item, false);
    auto it = chatUsers.find(item.toUser);
    if (it == chatUsers.end()) {
      metrics.chatUndelivered.fetch_add(1);
      return;
    }
    send(it->second, item.message);
  }

  // ------------------------------------------------------------ state
  RoomServerConfig cfg;
  std::chrono::steady_clock::time_point epoch;
  ENetHost* host = nullptr;
  uint16_t boundPort = 0;
  std::string publicAddress;
  std::unique_ptr<Directory> directory;
  // Owns the sessions; the other maps and ENet's peer data borrow them.
  std::map<ENetPeer*, std::unique_ptr<Session>> sessions;
  std::map<uint64_t, ENetPeer*> byAddress;  // each connection's address and port
  // Keyed by room name; leaveRoom erases a room when its last member goes.
  std::map<std::string, std::unique_ptr<HostedRoom>> rooms;
  std::map<std::string, Session*> chatUsers;
  // What lobby clients were last told, by room name; meaningful only while listedValid is set.
  std::map<std::string, RoomListEntry> lastListed;
  bool listedValid = false;
  uint64_t serials = 0;
  uint32_t seenReceived = 0, seenSent = 0;
  Writer out;
  ServerMetrics metrics;
  double nextHeartbeat = 0, nextHousekeeping = 0, nextList = 0;
  bool draining = false;
  double drainDeadline = 0;
  // Set from other threads and read by the loop at the start of a pass.
  std::atomic<bool> stopFlag{false}, drainFlag{false};
  std::atomic<bool> running{false};
  std::unique_ptr<httplib::Server> http;
  std::thread httpThread;
  int httpPort = -1;
  // Used by StartThread alone; not joinable when the caller runs Run() itself.
  std::thread loop;
};

RoomServer::RoomServer(RoomServerConfig config) : impl_(std::make_unique<RoomServerImpl>(std::move(config))) {}

// Waits for a thread made by StartThread before impl_ is destroyed. A caller who runs Run() on a
// thread of its own has to see it return first, as nothing here waits for that.
RoomServer::~RoomServer() {
  RequestStop();
  if (impl_->loop.joinable()) impl_->loop.join();
}

bool RoomServer::Start(std::string& error) { return impl_->Start(error); }
void RoomServer::Run() { impl_->Run(); }

// Start runs on the calling thread, so a failure is returned before any loop thread exists, and
// the ports and address can be read as soon as this returns true.
bool RoomServer::StartThread(std::string& error) {
  if (!impl_->Start(error)) return false;
  impl_->loop = std::thread([this] { impl_->Run(); });
  return true;
}

// Returns without waiting. The loop sees the flag before its next pass, and running() turns false
// once shutdown() is done.
void RoomServer::RequestStop() { impl_->stopFlag = true; }
void RoomServer::RequestDrain() { impl_->drainFlag = true; }
bool RoomServer::running() const { return impl_->running; }
// 0 until Start has bound the socket.
int RoomServer::port() const { return impl_->boundPort; }
// -1 while no HTTP server has been started.
int RoomServer::metricsPort() const { return impl_->httpPort; }
std::string RoomServer::address() const { return impl_->publicAddress; }
const std::string& RoomServer::id() const { return impl_->cfg.serverId; }
const ServerMetrics& RoomServer::metrics() const { return impl_->metrics; }
const RoomServerConfig& RoomServer::config() const { return impl_->cfg; }

}  // namespace wv
