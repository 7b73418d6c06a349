/*
 * Runs the client end of a session over a socket, beside a server in the same process, or detached
 * on a connection that counts as accepted from the start. With a socket, Poll takes in packets,
 * onReceive cuts them into messages and charges each to a budget, and dispatch passes them to the
 * handlers. Outgoing messages wait in conn_ until Flush. Messages that fail a check go to refuse,
 * which leaves the server after too many of them. The closing paths set ended_ and active_ before
 * they tell the layer's handler, so the end of a session is reported once.
 */
#include "netlayer/NetClient.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "core/Text.h"
#include "netlayer/NetCalls.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetServer.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/NetworkIdentity.h"
#include "netlayer/SyncList.h"

namespace wv {

NetClient::NetClient(NetLayer& layer) : layer_(layer) {}
NetClient::~NetClient() = default;

bool NetClient::Connect(const std::string& address, uint16_t port, std::string& error) {
  socket_.SetTimeouts(layer_.limits().timeoutMinMs, layer_.limits().timeoutMaxMs);
  if (!socket_.Connect(address, port, kNetProtocolVersion, error)) return false;
  // A new connection object keeps counters, offences and flags of an earlier session out of this
  // one.
  conn_ = NetConnection();
  conn_.address_ = address;
  conn_.peer_ = 1;
  conn_.openedAt_ = conn_.lastRefill_ = layer_.now();
  // The budgets start with two seconds' worth, so the burst at the start is not refused: at 100
  // messages per second that is 200 tokens.
  conn_.tokens_ = layer_.limits().messagesPerSecond * 2;
  conn_.byteTokens_ = layer_.limits().bytesPerSecond * 2;
  active_ = true;
  return true;
}

// The server is borrowed, not owned, and has to outlive its use here. While server_ is set, the
// socket methods do nothing and connection() prefers the server's own local connection.
void NetClient::StartLocal(NetServer& server) {
  server_ = &server;
  active_ = true;
}

void NetClient::StartDetached() {
  conn_ = NetConnection();
  conn_.address_ = "detached";
  conn_.welcomed_ = conn_.accepted_ = true;
  conn_.openedAt_ = conn_.lastRefill_ = layer_.now();
  conn_.tokens_ = layer_.limits().messagesPerSecond * 2;
  conn_.byteTokens_ = layer_.limits().bytesPerSecond * 2;
  active_ = true;
}

NetConnection& NetClient::connection() {
  if (server_) {
    if (NetConnection* local = server_->localConnection()) return *local;
  }
  return conn_;
}

// A local client is connected as soon as it is active, while a remote one has to wait for the
// server's Welcome.
bool NetClient::connected() const { return active_ && (server_ != nullptr || conn_.welcomed_); }

// Stopping tells the handler nothing, unlike Drop, because the caller already knows.
void NetClient::Stop() {
  if (!server_) socket_.Close(static_cast<uint32_t>(NetDisconnectCause::Closed));
  active_ = false;
}

void NetClient::Drop(NetDisconnectCause cause) {
  if (server_ || ended_) return;
  ended_ = true;
  socket_.Close(static_cast<uint32_t>(cause));
  // Whether the server had welcomed this client decides the report: the loss of a session, or an
  // attempt that never became one. The flags are settled before the handler runs, so it sees an
  // inactive client.
  bool welcomed = conn_.welcomed_;
  conn_.closing_ = true;
  active_ = false;
  if (welcomed) layer_.handler().OnClientDisconnect(conn_, cause);
  else layer_.handler().OnClientError(conn_, NetError::Refused);
}

// ---------------------------------------------------------------- transport

void NetClient::Poll() {
  if (server_ || !active_) return;
  bool ok = socket_.Service([&](const NetSocketEvent& ev) {
    // One Service call can deliver several events, and an earlier one may have ended the session,
    // so the rest are ignored.
    if (ended_ || layer_.stopRequested()) return;
    switch (ev.type) {
      case NetSocketEvent::Type::Connect: {
        // The Hello is only queued here; it leaves with the next Flush.
        NetWriter w;
        w.WriteUInt16(kNetProtocolVersion);
        conn_.Queue(NetMessage::Hello, w);
        break;
      }
      case NetSocketEvent::Type::Receive: onReceive(ev.data, ev.size); break;
      case NetSocketEvent::Type::Disconnect: onDisconnect(ev.cause, ev.timedOut); break;
    }
  });
  // The end was already reported from inside the callback, so going on could report it a second
  // time.
  if (ended_ || layer_.stopRequested()) return;
  if (!ok) {
    ended_ = true;
    active_ = false;
    if (conn_.welcomed_) layer_.handler().OnClientDisconnect(conn_, NetDisconnectCause::Timeout);
    else layer_.handler().OnClientError(conn_, NetError::Transport);
    return;
  }
  // The time runs from Connect, so this limit covers both the transport's handshake and the wait
  // for the Welcome.
  if (!conn_.welcomed_ && layer_.now() - conn_.openedAt_ > layer_.limits().connectSeconds) {
    ended_ = true;
    active_ = false;
    socket_.Close(static_cast<uint32_t>(NetDisconnectCause::Timeout));
    layer_.handler().OnClientError(conn_, NetError::Timeout);
  }
}

void NetClient::onDisconnect(uint32_t cause, bool timedOut) {
  ended_ = true;
  active_ = false;
  conn_.closing_ = true;
  // A timeout overrides the cause number, which is otherwise taken as the reason for the close.
  auto c = timedOut ? NetDisconnectCause::Timeout : static_cast<NetDisconnectCause>(cause);
  if (conn_.welcomed_) {
    layer_.handler().OnClientDisconnect(conn_, c);
    return;
  }
  // Before the Welcome there is no session to lose, so the cause is reduced to an error: a
  // timeout, a version mismatch, or a refusal for everything else.
  NetError e = NetError::Refused;
  if (timedOut) e = NetError::Timeout;
  else if (c == NetDisconnectCause::Version) e = NetError::Version;
  layer_.handler().OnClientError(conn_, e);
}

void NetClient::Flush() {
  if (server_ || !active_) return;
  for (auto& p : conn_.packets_) {
    // After the version byte, a packet holds messages of one kind byte, a two-byte length with the
    // low byte first, and the body. The loop hops over them to count: in 12 bytes with bodies of 5
    // and 0, it stops at offsets 1 and 9 and counts two.
    for (size_t at = 1; at + 3 <= p.size(); at += 3 + (p[at + 1] | (p[at + 2] << 8))) ++layer_.stats_.messagesSent;
    layer_.stats_.payloadBytesSent += p.size();
    ++layer_.stats_.packetsSent;
    socket_.Send(conn_.peer_, p.data(), p.size());
  }
  conn_.packets_.clear();
  socket_.Flush();
  // The wire totals are taken over from the socket as they stand, while the payload figures are
  // summed here.
  layer_.stats_.wireBytesSent = socket_.bytesSent();
  layer_.stats_.wireBytesReceived = socket_.bytesReceived();
}

// This is a token bucket for messages and bytes, refilled by the time since the last call. At 100
// messages per second, 0.02 seconds add 8 tokens, and the bucket holds at most 800. A message
// needs both budgets, and one that is turned away costs neither.
bool NetClient::spend(double bytes) {
  const NetLimits& lim = layer_.limits();
  double now = layer_.now();
  double dt = std::max(0.0, now - conn_.lastRefill_);
  conn_.lastRefill_ = now;
  // A server talks to many objects at once: it gets four times a client's budget.
  conn_.tokens_ = std::min(lim.messagesPerSecond * 8, conn_.tokens_ + dt * lim.messagesPerSecond * 4);
  conn_.byteTokens_ = std::min(lim.bytesPerSecond * 8, conn_.byteTokens_ + dt * lim.bytesPerSecond * 4);
  if (conn_.tokens_ < 1 || conn_.byteTokens_ < bytes) return false;
  conn_.tokens_ -= 1;
  conn_.byteTokens_ -= bytes;
  return true;
}

void NetClient::refuse(NetRefusal reason) {
  ++conn_.refusals_[static_cast<size_t>(reason)];
  ++conn_.refusalsTotal_;
  layer_.CountRefusal(reason);
  double now = layer_.now();
  // Offences fade by one per second and each refusal adds one: a score of 3 becomes 2 when the
  // next refusal comes two seconds later. Occasional bad messages therefore never add up to a
  // disconnect, while a quick run of them does.
  conn_.offence_ = std::max(0.0, conn_.offence_ - (now - conn_.lastOffence_)) + 1;
  conn_.lastOffence_ = now;
  if (conn_.offence_ > layer_.limits().maxOffences) {
    Debug::LogWarning("Leaving the server: too many refused messages.");
    // Drop can call the handler and end the session, so callers return straight after refuse or
    // check ended_ before going on.
    Drop(NetDisconnectCause::Misbehaving);
  }
}

void NetClient::onReceive(const uint8_t* data, size_t size) {
  layer_.stats_.payloadBytesReceived += size;
  if (size > kNetMaxPacketBytes) return refuse(NetRefusal::OverLong);
  if (size < 1 || data[0] != kNetProtocolVersion) return refuse(NetRefusal::BadFrame);
  NetReader packet(data + 1, size - 1);
  // The conditions are tested again for each message because a handler may end the session or ask
  // the layer to stop halfway through a packet.
  while (!packet.atEnd() && !ended_ && !layer_.stopRequested()) {
    auto kind = static_cast<NetMessage>(packet.ReadByte());
    uint16_t length = packet.ReadUInt16();
    // With a wrong length the start of the next message is unknown, so the rest of the packet is
    // given up.
    if (!packet.ok() || length > packet.remaining()) return refuse(NetRefusal::BadFrame);
    // The body gets its own reader, so a handler that fails or stops early cannot shift the
    // messages that follow.
    NetReader body = packet.Sub(length);
    ++conn_.messagesIn_;
    ++layer_.stats_.messagesReceived;
    // The three header bytes are charged too, so empty messages are not free. Going over the
    // budget skips this message only, and the next one is tried on its own.
    if (!spend(3.0 + length)) {
      refuse(NetRefusal::RateLimited);
      continue;
    }
    dispatch(kind, body);
  }
}

// ---------------------------------------------------------------- messages in

void NetClient::dispatch(NetMessage kind, NetReader& r) {
  if (kind == NetMessage::Welcome) {
    uint32_t id = r.ReadPackedUInt32();
    if (!r.Finish()) return refuse(r.error());
    // A second Welcome is refused, so the id cannot change and OnClientConnect runs once for a
    // connection.
    if (conn_.welcomed_) return refuse(NetRefusal::UnknownMessage);
    conn_.welcomed_ = true;
    conn_.accepted_ = true;
    conn_.id_ = static_cast<int>(id);
    layer_.handler().OnClientConnect(conn_);
    return;
  }
  // The Welcome is handled above this check because it is the one message allowed before the
  // connection is welcomed.
  if (!conn_.welcomed_) return refuse(NetRefusal::NotReady);
  switch (kind) {
    case NetMessage::SceneChange: return handleSceneChange(r);
    case NetMessage::Spawn: return handleSpawn(r);
    case NetMessage::Destroy: return handleDestroy(r);
    case NetMessage::State: return handleState(r);
    case NetMessage::Rpc: return handleRpc(r);
    case NetMessage::ListOp: return handleListOp(r);
    case NetMessage::SpawnsDone:
      if (!r.Finish()) return refuse(r.error());
      return;
    case NetMessage::Command: {
      // Commands go the other way; name them in the log when they are known.
      r.ReadPackedUInt32();
      r.ReadByte();
      int32_t id = r.ReadInt32();
      if (const NetCallInfo* call = r.ok() ? NetCalls::FindAnywhere(id) : nullptr)
        Debug::LogWarning("Command " + call->name + " called on client.");
      return refuse(NetRefusal::UnknownMessage);
    }
    default:
      return refuse(NetRefusal::UnknownMessage);
  }
}

void NetClient::handleSceneChange(NetReader& r) {
  std::string name = r.ReadString();
  if (!r.Finish()) return refuse(r.error());
  // The server chooses the name, so it must be one of the session's scenes before anything is
  // loaded.
  if (!layer_.IsSceneAllowed(name)) {
    Debug::LogWarning("The server asked for scene '" + name + "', which is not one of the session's scenes.");
    return refuse(NetRefusal::BadValue);
  }
  conn_.ready_ = false;
  layer_.handler().OnClientNotReady(conn_);
  // The layer is told which scene is awaited before LoadScene is called, so code that runs during
  // the load already sees it.
  layer_.pendingScene_ = name;
  layer_.sceneLoaded_ = false;
  Scene* active = SceneManager::GetActiveScene();
  if (active && active->name() == name) {
    // Already there (a newcomer told the session's scene): nothing to load.
    layer_.sceneLoaded_ = true;
    return;
  }
  SceneManager::LoadScene(name);
}

// The object comes from one of three places: one already known by this net id, a hidden scene
// object, or a new instance of a template. It then receives its state and is registered, and the
// start hooks run last.
void NetClient::handleSpawn(NetReader& r) {
  uint32_t netId = r.ReadPackedUInt32();
  uint32_t sceneId = r.ReadPackedUInt32();
  std::string asset = r.ReadString();
  uint8_t flags = r.ReadByte();
  Vector3 position = r.ReadVector3();
  Quaternion rotation = r.ReadQuaternion();
  uint8_t count = r.ReadByte();
  if (!r.ok()) return refuse(r.error());
  // Zero is not accepted as a net id, and a number above both flags joined cannot be a valid
  // combination of them.
  if (netId == 0 || flags > (kSpawnAuthority | kSpawnLocalPlayer)) return refuse(NetRefusal::BadValue);
  // The component states, each with its length.
  std::vector<NetReader> states;
  // A truncated message ends the loop early with fewer states than count; the Finish below then
  // refuses it, so the indexing further down stays in range.
  for (uint8_t i = 0; i < count && r.ok(); ++i) {
    uint16_t n = r.ReadUInt16();
    states.push_back(r.Sub(n));
  }
  if (!r.Finish()) return refuse(r.error());

  NetworkIdentity* id = layer_.FindObject(netId);
  bool fresh = id == nullptr;
  if (id) {
    // A repeated spawn must describe the same object, by scene id or, for a template instance, by
    // asset name.
    if (id->sceneId != sceneId || (sceneId == 0 && id->assetId() != asset)) return refuse(NetRefusal::BadValue);
  } else if (sceneId != 0) {
    auto it = layer_.hiddenSceneObjects_.find(sceneId);
    id = it == layer_.hiddenSceneObjects_.end() ? nullptr : dynamic_cast<NetworkIdentity*>(Object::Resolve(it->second));
    if (!id || id->spawned()) return refuse(NetRefusal::UnknownObject);
  } else {
    // The name is checked before loading, so the server can only ask for templates that the layer
    // lists as spawnable.
    if (!layer_.IsSpawnable(asset)) {
      Debug::LogWarning("The server asked for template '" + asset + "', which is not spawnable.");
      return refuse(NetRefusal::BadValue);
    }
    std::string error;
    auto tmpl = Assets::Load<Template>(asset, &error);
    if (!tmpl) {
      Debug::LogError("Spawn: template '" + asset + "' cannot be loaded: " + error);
      return refuse(NetRefusal::BadValue);
    }
    SceneObject* obj = SceneObject::Instantiate(*tmpl, position, rotation);
    if (!obj) {
      Debug::LogError("Spawn: template '" + asset + "' could not be made.");
      return refuse(NetRefusal::BadValue);
    }
    id = obj->GetComponent<NetworkIdentity>();
    if (!id) {
      wv::DestroyImmediate(obj);
      Debug::LogError("Spawn: template '" + asset + "' has no NetworkIdentity.");
      return refuse(NetRefusal::BadValue);
    }
    // The name is kept so that a repeated spawn can be compared with it.
    id->assetId_ = asset;
  }
  id->collectBehaviours();
  const auto& list = id->behaviours();
  // States are matched to components by position, so the counts must agree. An instance made just
  // above is destroyed again on a mismatch, while scene objects and objects known before stay.
  if (list.size() != count) {
    if (fresh && sceneId == 0) wv::DestroyImmediate(id->gameObject());
    return refuse(NetRefusal::WrongComponent);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    // The initial state goes in before registration and the start hooks, so OnStartClient already
    // sees the server's values.
    if (!list[i]->OnDeserialize(states[i], true)) {
      if (fresh && sceneId == 0) wv::DestroyImmediate(id->gameObject());
      return refuse(states[i].ok() ? NetRefusal::BadValue : states[i].error());
    }
  }
  // For a known object the message only refreshes its state; running on would register it and call
  // its start hooks again.
  if (!fresh) return;

  if (sceneId != 0) {
    layer_.hiddenSceneObjects_.erase(sceneId);
    id->transform()->SetPositionAndRotation(position, rotation);
  }
  id->isClient_ = true;
  id->hasAuthority_ = (flags & kSpawnAuthority) != 0;
  id->isLocalPlayer_ = (flags & kSpawnLocalPlayer) != 0;
  // Registration follows the ownership flags and comes before activation and the hooks, so code
  // they run can find the object by its net id and ask whether it is owned.
  layer_.Register(id, netId);
  if (id->isLocalPlayer_) conn_.player_ = id->gameObject()->objectId();
  if (sceneId != 0) id->gameObject()->SetActive(true);
  id->startedClient_ = true;
  // The loop walks a copy, so a hook that changes the list of behaviours cannot upset the
  // iteration. The hooks run in a fixed order: client, then authority, then local player.
  for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(list)) b->OnStartClient();
  if (id->hasAuthority_)
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(list)) b->OnStartAuthority();
  if (id->isLocalPlayer_)
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(list)) b->OnStartLocalPlayer();
}

void NetClient::handleDestroy(NetReader& r) {
  uint32_t netId = r.ReadPackedUInt32();
  if (!r.Finish()) return refuse(r.error());
  NetworkIdentity* id = layer_.FindObject(netId);
  if (!id) return refuse(NetRefusal::UnknownObject);
  SceneObject* obj = id->gameObject();
  // The net id is forgotten before the object is destroyed, so later messages for it find nothing
  // even if the object lives on until the end of the frame.
  layer_.Forget(id);
  wv::Destroy(obj);
}

void NetClient::handleState(NetReader& r) {
  uint32_t netId = r.ReadPackedUInt32();
  if (!r.ok()) return refuse(r.error());
  NetworkIdentity* id = layer_.FindObject(netId);
  if (!id) return refuse(NetRefusal::UnknownObject);
  // The message holds a component index, a length and a delta for each changed component, up to
  // its end. They are applied one by one, so components before a refused one keep their new
  // values.
  while (!r.atEnd()) {
    uint8_t comp = r.ReadByte();
    uint16_t n = r.ReadUInt16();
    NetReader delta = r.Sub(n);
    if (!r.ok()) return refuse(r.error());
    NetworkBehaviour* b = id->behaviour(comp);
    if (!b) return refuse(NetRefusal::WrongComponent);
    if (!b->OnDeserialize(delta, false)) return refuse(delta.ok() ? NetRefusal::BadValue : delta.error());
    if (!layer_.FindObject(netId)) return;  // a hook destroyed it
  }
}

void NetClient::handleRpc(NetReader& r) {
  uint32_t netId = r.ReadPackedUInt32();
  uint8_t comp = r.ReadByte();
  int32_t callId = r.ReadInt32();
  if (!r.ok()) return refuse(r.error());
  NetworkIdentity* id = layer_.FindObject(netId);
  if (!id) return refuse(NetRefusal::UnknownObject);
  NetworkBehaviour* b = id->behaviour(comp);
  if (!b) return refuse(NetRefusal::WrongComponent);
  const NetCallInfo* call = NetCalls::Find(*b, callId);
  // The id must belong to this component and be an Rpc; a command's id is turned away here.
  // FindAnywhere only picks the reason: an id known on some type counts as the wrong component,
  // and one known nowhere as an unknown message.
  if (!call || call->kind != NetCallKind::Rpc)
    return refuse(NetCalls::FindAnywhere(callId) ? NetRefusal::WrongComponent : NetRefusal::UnknownMessage);
  // When the reader has no error of its own, the call failed for another reason and is recorded as
  // a bad value.
  if (!call->invoke(*b, r)) return refuse(r.ok() ? NetRefusal::BadValue : r.error());
}

void NetClient::handleListOp(NetReader& r) {
  uint32_t netId = r.ReadPackedUInt32();
  uint8_t comp = r.ReadByte();
  int32_t listId = r.ReadInt32();
  if (!r.ok()) return refuse(r.error());
  NetworkIdentity* id = layer_.FindObject(netId);
  if (!id) return refuse(NetRefusal::UnknownObject);
  NetworkBehaviour* b = id->behaviour(comp);
  if (!b) return refuse(NetRefusal::WrongComponent);
  // A component can hold several lists, so the list id chooses among those of this one behaviour.
  SyncListBase* list = b->FindList(listId);
  if (!list) return refuse(NetRefusal::WrongComponent);
  if (!list->ApplyOp(r)) return refuse(r.ok() ? NetRefusal::BadValue : r.error());
}

// ---------------------------------------------------------------- messages out

void NetClient::SendReady() {
  // Beside a local server there is no socket to send over, so nothing is queued.
  if (!server_) conn_.Queue(NetMessage::Ready, nullptr, 0);
}

void NetClient::SendAddPlayer() {
  if (!server_) conn_.Queue(NetMessage::AddPlayer, nullptr, 0);
}

void NetClient::SendCommand(uint32_t netId, uint8_t component, int32_t id, const std::vector<uint8_t>& args) {
  if (server_) return;
  NetWriter w(16 + args.size());
  // The order is net id, component, call id and then the encoded arguments, the same layout that
  // handleRpc reads in the other direction.
  w.WritePackedUInt32(netId);
  w.WriteByte(component);
  w.WriteInt32(id);
  w.WriteBytes(args);
  conn_.Queue(NetMessage::Command, w);
}

}  // namespace wv
