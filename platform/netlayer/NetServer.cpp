/*
 * Runs the server's end of a session: it accepts peers, decodes and checks their messages, and
 * queues what goes out to them. Poll turns socket events into onConnect, onReceive and
 * onDisconnect; onReceive splits a packet into messages, charges each to the sender's budget and
 * hands it to dispatch. A connection is first opened, then accepted by its Hello, and is sent the
 * objects once SetReady marks it ready. conns_ owns the connections by id, while byPeer_ only maps
 * a transport peer to an id. Outgoing messages wait in each connection until Flush.
 */
#include "netlayer/NetServer.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "netlayer/NetCalls.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/NetworkIdentity.h"
#include "netlayer/SyncList.h"

namespace wv {

NetServer::NetServer(NetLayer& layer) : layer_(layer) {}
NetServer::~NetServer() = default;

bool NetServer::Prepare(const NetServerOptions& options, std::string& error) {
  // An open socket is kept as it is, so Start can follow an earlier Prepare without losing the
  // port already bound.
  if (socket_.open()) return true;
  maxConnections_ = std::max(1, options.maxConnections);
  // Room for a few more peers than the limit, so those over it hear why they are refused.
  if (!socket_.Listen(options.bindAddress, options.port, static_cast<size_t>(maxConnections_) + 8, error)) return false;
  socket_.SetTimeouts(layer_.limits().timeoutMinMs, layer_.limits().timeoutMaxMs);
  return true;
}

bool NetServer::Start(const NetServerOptions& options, bool withLocalClient, std::string& error) {
  if (!Prepare(options, error)) return false;
  // Set again because Prepare returns early on an open socket and would leave the limit of the
  // earlier call.
  maxConnections_ = std::max(1, options.maxConnections);
  active_ = true;
  if (withLocalClient) {
    // The host's own client is accepted at once, without a Hello. Id 0 is its fixed key, which
    // localConnection() looks up.
    auto conn = std::make_unique<NetConnection>();
    conn->id_ = 0;
    conn->local_ = true;
    conn->serverSide_ = true;
    conn->accepted_ = true;
    conn->address_ = "localClient";
    conn->openedAt_ = layer_.now();
    conns_[0] = std::move(conn);
  }
  return true;
}

// Peers are told Closed, but no OnServerDisconnect is raised here for the connections being
// cleared.
void NetServer::Stop() {
  socket_.Close(static_cast<uint32_t>(NetDisconnectCause::Closed));
  conns_.clear();
  byPeer_.clear();
  deferredReady_.clear();
  active_ = false;
}

NetConnection* NetServer::localConnection() const {
  auto it = conns_.find(0);
  return it == conns_.end() ? nullptr : it->second.get();
}

// A closing connection counts as gone here, though it stays in conns_ until the transport confirms
// or Poll gives up on it.
NetConnection* NetServer::Find(int connectionId) const {
  auto it = conns_.find(connectionId);
  return it == conns_.end() || it->second->closing_ ? nullptr : it->second.get();
}

std::vector<NetConnection*> NetServer::connections() const {
  std::vector<NetConnection*> out;
  for (auto& [id, c] : conns_)
    if (c->accepted_ && !c->closing_) out.push_back(c.get());
  return out;
}

int NetServer::acceptedCount() const {
  int n = 0;
  for (auto& [id, c] : conns_)
    if (c->accepted_ && !c->closing_) ++n;
  return n;
}

// ---------------------------------------------------------------- transport events

void NetServer::Poll() {
  // Taken before the events are handled, so a connection opened during this poll cannot already
  // look late below.
  double now = layer_.now();
  bool ok = socket_.Service([&](const NetSocketEvent& ev) {
    if (!active_ || layer_.stopRequested()) return;
    switch (ev.type) {
      case NetSocketEvent::Type::Connect: onConnect(ev.peer, ev.cause); break;
      case NetSocketEvent::Type::Receive: onReceive(ev.peer, ev.data, ev.size); break;
      case NetSocketEvent::Type::Disconnect: onDisconnect(ev.peer); break;
    }
  });
  if (!ok && active_) {
    Debug::LogError("The server's socket failed.");
    // The callback needs a connection to refer to: the local one on a host, otherwise a blank one
    // that lives only for the call.
    if (NetConnection* any = localConnection()) layer_.handler().OnServerError(*any, NetError::Transport);
    else {
      NetConnection none;
      layer_.handler().OnServerError(none, NetError::Transport);
    }
  }
  // Connections that never introduced themselves, and those that were told to go but linger.
  std::vector<int> late;
  for (auto& [id, c] : conns_) {
    if (c->local_) continue;
    if (!c->accepted_ && !c->closing_ && now - c->openedAt_ > layer_.limits().helloSeconds) late.push_back(id);
    // Drop restarts openedAt_, so this measures the time since the drop. With helloSeconds at 5, a
    // silent peer is dropped after 5 seconds and, if no disconnect event arrives, removed once 10
    // more have passed.
    if (c->closing_ && now - c->openedAt_ > layer_.limits().helloSeconds + 5) {
      socket_.DisconnectNow(c->peer_, static_cast<uint32_t>(NetDisconnectCause::Timeout));
      byPeer_.erase(c->peer_);
      conns_.erase(id);
      break;  // the map changed; the rest waits for the next frame
    }
  }
  for (int id : late)
    if (NetConnection* c = Find(id)) Drop(*c, NetDisconnectCause::Timeout);
}

void NetServer::onConnect(uint32_t peer, uint32_t data) {
  // Closing connections free their place at once, while the host's own takes one: with a limit of
  // 4, a host has room for three remote peers.
  int pending = 0;
  for (auto& [id, c] : conns_)
    if (!c->closing_) ++pending;
  // The client sends its protocol version as the connect data, so a mismatch is turned away before
  // any connection object exists.
  if (data != kNetProtocolVersion) {
    socket_.Disconnect(peer, static_cast<uint32_t>(NetDisconnectCause::Version));
    return;
  }
  // The limit counts connections still introducing themselves too.
  if (pending >= maxConnections_) {
    socket_.Disconnect(peer, static_cast<uint32_t>(NetDisconnectCause::Full));
    return;
  }
  auto conn = std::make_unique<NetConnection>();
  conn->id_ = nextId_++;
  conn->peer_ = peer;
  conn->serverSide_ = true;
  conn->address_ = socket_.PeerAddress(peer);
  conn->openedAt_ = conn->lastRefill_ = layer_.now();
  // The budgets start at the full two-second burst, 800 messages at the default rate, and
  // lastRefill_ starts now so that no earlier time is credited.
  conn->tokens_ = layer_.limits().messagesPerSecond * 2;
  conn->byteTokens_ = layer_.limits().bytesPerSecond * 2;
  byPeer_[peer] = conn->id_;
  conns_[conn->id_] = std::move(conn);
}

// Starts out accepted, so it needs no Hello, and gets no byPeer_ entry. The reference stays good
// after the move into conns_, because only the pointer moves, until the connection is erased.
NetConnection& NetServer::AddDetachedConnection(const std::string& address) {
  auto conn = std::make_unique<NetConnection>();
  conn->id_ = nextId_++;
  conn->serverSide_ = true;
  conn->accepted_ = true;
  conn->address_ = address;
  conn->openedAt_ = conn->lastRefill_ = layer_.now();
  conn->tokens_ = layer_.limits().messagesPerSecond * 2;
  conn->byteTokens_ = layer_.limits().bytesPerSecond * 2;
  NetConnection& out = *conn;
  conns_[conn->id_] = std::move(conn);
  return out;
}

void NetServer::HandlePacket(int connectionId, const uint8_t* data, size_t size) {
  NetConnection* conn = Find(connectionId);
  if (!conn || conn->local_) return;
  // A detached connection has no peer of its own: route through a pseudo one.
  uint32_t peer = conn->peer_ ? conn->peer_ : 0x80000000u + static_cast<uint32_t>(connectionId);
  // The entry exists only during this call, so that onReceive can find the connection as it does
  // for a real peer. Connection 3 is routed as 0x80000003.
  if (!conn->peer_) byPeer_[peer] = connectionId;
  onReceive(peer, data, size);
  if (!conn->peer_) byPeer_.erase(peer);
}

void NetServer::onDisconnect(uint32_t peer) {
  auto it = byPeer_.find(peer);
  // Peers turned away in onConnect have no entry, so their disconnect ends here.
  if (it == byPeer_.end()) return;
  int id = it->second;
  byPeer_.erase(it);
  auto c = conns_.find(id);
  if (c == conns_.end()) return;
  bool wasAccepted = c->second->accepted_ && !c->second->closing_;
  // Set before the callback, so the handler no longer finds this connection through Find() or
  // connections(). A connection that Drop has already reported is not reported again, and the
  // erase comes last because the handler still uses the object.
  c->second->closing_ = true;
  if (wasAccepted) layer_.handler().OnServerDisconnect(*c->second);
  conns_.erase(id);
}

// Marks the connection closing but leaves it in conns_, so callers further up, such as the loop in
// onReceive, still hold a live object. A second call does nothing, and the local connection cannot
// be dropped. Messages still queued are discarded.
void NetServer::Drop(NetConnection& conn, NetDisconnectCause cause) {
  if (conn.closing_ || conn.local_) return;
  bool wasAccepted = conn.accepted_;
  conn.closing_ = true;
  conn.openedAt_ = layer_.now();
  conn.packets_.clear();
  socket_.Disconnect(conn.peer_, static_cast<uint32_t>(cause));
  if (wasAccepted) layer_.handler().OnServerDisconnect(conn);
}

// A pair of budgets refilled by elapsed time and capped at two seconds' worth. At 400 messages a
// second, 100 tokens left become 300 after half a second. Both are tested before either is
// charged, so a refused message costs nothing.
bool NetServer::spend(NetConnection& conn, double bytes) {
  const NetLimits& lim = layer_.limits();
  double now = layer_.now();
  double dt = std::max(0.0, now - conn.lastRefill_);
  conn.lastRefill_ = now;
  conn.tokens_ = std::min(lim.messagesPerSecond * 2, conn.tokens_ + dt * lim.messagesPerSecond);
  conn.byteTokens_ = std::min(lim.bytesPerSecond * 2, conn.byteTokens_ + dt * lim.bytesPerSecond);
  if (conn.tokens_ < 1 || conn.byteTokens_ < bytes) return false;
  conn.tokens_ -= 1;
  conn.byteTokens_ -= bytes;
  return true;
}

void NetServer::refuse(NetConnection& conn, NetRefusal reason) {
  ++conn.refusals_[static_cast<size_t>(reason)];
  ++conn.refusalsTotal_;
  layer_.CountRefusal(reason);
  double now = layer_.now();
  // The score falls by one a second, never below zero, before this refusal adds one. With a limit
  // of 20, the 21st refusal in one instant drops the peer, while one refusal a second keeps the
  // score at 1.
  conn.offence_ = std::max(0.0, conn.offence_ - (now - conn.lastOffence_)) + 1;
  conn.lastOffence_ = now;
  if (conn.offence_ > layer_.limits().maxOffences && !conn.local_) {
    Debug::LogWarning("Dropping connection " + Str(conn.id_) + " (" + conn.address_ + "): too many refused messages.");
    Drop(conn, NetDisconnectCause::Misbehaving);
  }
}

void NetServer::onReceive(uint32_t peer, const uint8_t* data, size_t size) {
  auto it = byPeer_.find(peer);
  if (it == byPeer_.end()) return;
  NetConnection* conn = Find(it->second);
  if (!conn) return;
  layer_.stats_.payloadBytesReceived += size;
  if (size > kNetMaxPacketBytes) return refuse(*conn, NetRefusal::OverLong);
  if (size < 1 || data[0] != kNetProtocolVersion) return refuse(*conn, NetRefusal::BadFrame);
  NetReader packet(data + 1, size - 1);
  while (!packet.atEnd() && !conn->closing_ && !layer_.stopRequested()) {
    auto kind = static_cast<NetMessage>(packet.ReadByte());
    uint16_t length = packet.ReadUInt16();
    // Without a sound length the next message cannot be located, so the rest of the packet is
    // given up. Messages handled before it keep their effect.
    if (!packet.ok() || length > packet.remaining()) return refuse(*conn, NetRefusal::BadFrame);
    // Taking the body out first moves the packet to the next message, whatever becomes of this
    // one: both the rate-limit continue and a failed decode rely on that.
    NetReader body = packet.Sub(length);
    ++conn->messagesIn_;
    ++layer_.stats_.messagesReceived;
    // The three bytes are the kind and the length, so a 100-byte payload costs 103.
    if (!spend(*conn, 3.0 + length)) {
      refuse(*conn, NetRefusal::RateLimited);
      continue;
    }
    dispatch(*conn, kind, body);
  }
}

// ---------------------------------------------------------------- messages in

void NetServer::dispatch(NetConnection& conn, NetMessage kind, NetReader& r) {
  // Hello is the one message handled before acceptance; handleHello itself refuses a repeated one.
  if (kind == NetMessage::Hello) return handleHello(conn, r);
  if (!conn.accepted_) return refuse(conn, NetRefusal::NotReady);
  switch (kind) {
    case NetMessage::Ready:
      // Ready and AddPlayer carry no payload, so a single extra byte makes Finish() fail.
      if (!r.Finish()) return refuse(conn, r.error());
      return HandleReady(conn);
    case NetMessage::AddPlayer:
      if (!r.Finish()) return refuse(conn, r.error());
      if (conn.playerObject()) return refuse(conn, NetRefusal::DuplicatePlayer);
      return HandleAddPlayer(conn);
    case NetMessage::Command:
      return handleCommand(conn, r);
    case NetMessage::Rpc: {
      // Calls go the other way; name them in the log when they are known.
      r.ReadPackedUInt32();
      r.ReadByte();
      int32_t id = r.ReadInt32();
      if (const NetCallInfo* call = r.ok() ? NetCalls::FindAnywhere(id) : nullptr)
        Debug::LogWarning("RPC " + call->name + " called on server.");
      return refuse(conn, NetRefusal::UnknownMessage);
    }
    case NetMessage::ListOp: {
      uint32_t netId = r.ReadPackedUInt32();
      uint8_t comp = r.ReadByte();
      int32_t listId = r.ReadInt32();
      NetworkIdentity* id = r.ok() ? layer_.FindObject(netId) : nullptr;
      NetworkBehaviour* b = id ? id->behaviour(comp) : nullptr;
      if (SyncListBase* list = b ? b->FindList(listId) : nullptr)
        Debug::LogWarning("SyncList " + list->name() + " called on server.");
      return refuse(conn, NetRefusal::UnknownMessage);
    }
    default:
      return refuse(conn, NetRefusal::UnknownMessage);
  }
}

void NetServer::handleHello(NetConnection& conn, NetReader& r) {
  uint16_t version = r.ReadUInt16();
  if (!r.Finish()) return refuse(conn, r.error());
  if (conn.accepted_) return refuse(conn, NetRefusal::UnknownMessage);
  if (version != kNetProtocolVersion) {
    Drop(conn, NetDisconnectCause::Version);
    return;
  }
  // The session manager may refuse it here (conn.Disconnect()); it does not yet count as a player.
  layer_.handler().OnServerConnect(conn);
  // The handler may have closed the connection. accepted_ is set only after this, so a Drop made
  // during the callback raises no OnServerDisconnect.
  if (conn.closing_ || !active_) return;
  conn.accepted_ = true;
  NetWriter w;
  w.WritePackedUInt32(static_cast<uint32_t>(conn.id_));
  conn.Queue(NetMessage::Welcome, w);
  // A client arriving in the middle of a session loads the session's scene first.
  if (!layer_.networkSceneName().empty()) {
    NetWriter s;
    s.WriteString(layer_.networkSceneName());
    conn.Queue(NetMessage::SceneChange, s);
  }
}

void NetServer::handleCommand(NetConnection& conn, NetReader& r) {
  // The checks run from object to component to command to owner, so the refusal names the first
  // thing that is wrong. Nothing is invoked until the sender is known to own the object, and the
  // reader then stands at the arguments.
  uint32_t netId = r.ReadPackedUInt32();
  uint8_t comp = r.ReadByte();
  int32_t cmd = r.ReadInt32();
  if (!r.ok()) return refuse(conn, r.error());
  NetworkIdentity* id = layer_.FindObject(netId);
  if (!id) return refuse(conn, NetRefusal::UnknownObject);
  NetworkBehaviour* b = id->behaviour(comp);
  if (!b) return refuse(conn, NetRefusal::WrongComponent);
  const NetCallInfo* call = NetCalls::Find(*b, cmd);
  // An id known on some other behaviour is reported as the wrong component, and one known nowhere
  // as an unknown message.
  if (!call || call->kind != NetCallKind::Command)
    return refuse(conn, NetCalls::FindAnywhere(cmd) ? NetRefusal::WrongComponent : NetRefusal::UnknownMessage);
  if (id->ownerConnectionId() != conn.id_) return refuse(conn, NetRefusal::NotOwner);
  if (!call->invoke(*b, r)) return refuse(conn, r.ok() ? NetRefusal::BadValue : r.error());
}

void NetServer::HandleReady(NetConnection& conn) {
  if (layer_.changingScene()) {
    // The server's own load is not done: the objects it would send are the old scene's.
    if (std::find(deferredReady_.begin(), deferredReady_.end(), conn.id_) == deferredReady_.end())
      deferredReady_.push_back(conn.id_);
    return;
  }
  layer_.handler().OnServerReady(conn);
}

void NetServer::ProcessDeferredReadies() {
  std::vector<int> ids;
  // Swapped out first, because HandleReady adds to deferredReady_ again if another scene change
  // has begun. Connections that have closed meanwhile are skipped by Find.
  ids.swap(deferredReady_);
  for (int id : ids)
    if (NetConnection* c = Find(id)) HandleReady(*c);
}

void NetServer::HandleAddPlayer(NetConnection& conn) {
  // dispatch already refuses a duplicate that arrives as a message; a direct call ends here with a
  // warning and no offence counted.
  if (conn.playerObject()) {
    Debug::LogWarning("AddPlayer: connection " + Str(conn.id_) + " already has a player object.");
    return;
  }
  layer_.handler().OnServerAddPlayer(conn);
}

// ---------------------------------------------------------------- messages out

void NetServer::SetReady(NetConnection& conn) {
  // A repeated call must not send the objects twice; SetAllNotReady clears the flag so that they
  // are sent again after a scene change.
  if (conn.ready_) return;
  conn.ready_ = true;
  // The local client needs no messages, as it shares the server's objects.
  if (conn.local_) return;
  for (NetworkIdentity* id : layer_.objects()) SendSpawn(conn, *id);
  conn.Queue(NetMessage::SpawnsDone, nullptr, 0);
}

void NetServer::SetAllNotReady() {
  for (auto& [id, c] : conns_) c->ready_ = false;
}

void NetServer::SendSpawn(NetConnection& conn, NetworkIdentity& identity) {
  if (conn.local_ || !identity.spawned()) return;
  NetWriter w(128);
  w.WritePackedUInt32(identity.netId());
  w.WritePackedUInt32(identity.sceneId);
  // A scene object is identified by its scene id, so its asset name is sent empty.
  w.WriteString(identity.sceneId ? std::string() : identity.assetId());
  uint8_t flags = 0;
  // The flags depend on the receiver: a player's owner gets 1 | 2 = 3, and the other clients get 0
  // for the same object.
  if (identity.ownerConnectionId() == conn.id_) flags |= kSpawnAuthority;
  if (conn.player_ == identity.gameObject()->objectId()) flags |= kSpawnLocalPlayer;
  w.WriteByte(flags);
  Transform* t = identity.transform();
  w.WriteVector3(t->position());
  w.WriteQuaternion(t->rotation());
  const auto& list = identity.behaviours();
  w.WriteByte(static_cast<uint8_t>(list.size()));
  for (NetworkBehaviour* b : list) {
    // Each component's full state is preceded by its length, so the receiver can tell where one
    // ends and the next begins.
    NetWriter state;
    b->OnSerialize(state, true);
    w.WriteUInt16(static_cast<uint16_t>(std::min<size_t>(state.size(), 0xffff)));
    w.WriteBytes(state.data(), std::min<size_t>(state.size(), 0xffff));
  }
  conn.Queue(NetMessage::Spawn, w);
}

// Builds the message once per connection, since the flags differ; SendToReady can share one
// payload.
void NetServer::SendSpawnToReady(NetworkIdentity& identity) {
  for (auto& [id, c] : conns_)
    if (c->accepted_ && c->ready_ && !c->closing_ && !c->local_) SendSpawn(*c, identity);
}

void NetServer::SendDestroy(uint32_t netId) {
  NetWriter w;
  w.WritePackedUInt32(netId);
  SendToReady(NetMessage::Destroy, w);
}

void NetServer::SendSceneChange(const std::string& sceneName) {
  NetWriter w;
  w.WriteString(sceneName);
  // Clients that are not ready are included, because they must load this scene before they can
  // become ready.
  for (auto& [id, c] : conns_)
    if (c->accepted_ && !c->closing_ && !c->local_) c->Queue(NetMessage::SceneChange, w);
}

void NetServer::SendToReady(NetMessage kind, const NetWriter& payload) {
  for (auto& [id, c] : conns_)
    if (c->accepted_ && c->ready_ && !c->closing_ && !c->local_) c->Queue(kind, payload);
}

void NetServer::Flush() {
  for (auto& [id, c] : conns_) {
    // The count starts after the version byte. In a 9-byte packet with payloads of 2 and 0 bytes,
    // it visits offsets 1 and 6 and stops at 9, giving two messages.
    for (auto& p : c->packets_) {
      // Count the messages in it: each starts with a kind and a length.
      for (size_t at = 1; at + 3 <= p.size(); at += 3 + (p[at + 1] | (p[at + 2] << 8))) ++layer_.stats_.messagesSent;
      layer_.stats_.payloadBytesSent += p.size();
      ++layer_.stats_.packetsSent;
      socket_.Send(c->peer_, p.data(), p.size());
    }
    c->packets_.clear();
  }
  socket_.Flush();
  // Assigned, not added: the socket's own counters replace the previous figures on each flush.
  layer_.stats_.wireBytesSent = socket_.bytesSent();
  layer_.stats_.wireBytesReceived = socket_.bytesReceived();
}

}  // namespace wv
