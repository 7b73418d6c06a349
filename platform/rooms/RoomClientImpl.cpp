/*
 * Runs the client's state machine: requests check state_, go out through send() and move state_
 * forward, and replies come back through Service() to handle(), which updates the room and
 * notifies listeners. Online, one connection at a time leads to the lobby tier or to a game
 * server, and moving between them is only scheduled during message handling and done at the end of
 * Service(). Offline, a simulated host answers into an inbox read by the next Service(). Events
 * for networked objects take a separate path, so they can be held while a scene loads.
 */
#include "rooms/RoomClientImpl.h"

#include <algorithm>
#include <cmath>

#include "core/Assets.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "core/Time.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/RoomModel.h"

namespace wv {

using namespace wire;

namespace {

// The client whose notice, call or object event is running on this thread, or null outside any.
// Code called from there can ask Delivering() which client it is serving.
thread_local RoomClient* t_delivering = nullptr;

// Restores the previous client rather than null, because deliveries nest: a listener of one client
// may cause a delivery by another, and the outer one must still be current afterwards.
struct DeliveringScope {
  RoomClient* prev;
  explicit DeliveringScope(RoomClient* c) : prev(t_delivering) { t_delivering = c; }
  ~DeliveringScope() { t_delivering = prev; }
};

constexpr double kPingEvery = 2.0;

}  // namespace

RoomClient* RoomClientImpl::Delivering() { return t_delivering; }

// The local player has a record from the start, so localPlayer() gives a usable handle before any
// connection. epoch_ fixes the zero point of LocalTime.
RoomClientImpl::RoomClientImpl(RoomClient& owner, RoomClientSettings settings)
    : owner_(owner), settings_(std::move(settings)), epoch_(std::chrono::steady_clock::now()) {
  auto rec = std::make_shared<RoomPlayerRecord>();
  rec->isLocal = true;
  rec->client = &owner_;
  local_ = RoomPlayer(rec);
}

// Views can outlive the client. Their back pointer is cleared here so that they do not reach into
// a destroyed one.
RoomClientImpl::~RoomClientImpl() {
  for (auto& [id, v] : views_)
    if (NetworkView* view = v.get()) view->client_ = nullptr;
}

// Uses the steady clock, so a change of the device's wall clock does not disturb pings, round
// trips or the server time built on it.
double RoomClientImpl::LocalTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

double RoomClientImpl::ServerTime() const { return LocalTime() + clockOffset_; }

// Walks a copy, because a listener may add or remove listeners while it runs. Each one is looked
// up in the live list before its call: one removed by an earlier listener is skipped, and one
// added during the walk waits for the next notice.
template <class Fn>
void RoomClientImpl::notify(Fn&& fn) {
  if (targets_.empty()) return;
  DeliveringScope scope(&owner_);
  auto copy = targets_;
  for (RoomCallbacks* t : copy)
    if (std::find(targets_.begin(), targets_.end(), t) != targets_.end()) fn(t);
}

// ---------------------------------------------------------------- sending

bool RoomClientImpl::send(const ClientMessage& m, bool reliable) {
  // Offline the host handles the message at once, but its replies only land in offlineInbox_.
  // Callers can therefore set state_ after send() returns without overwriting what a reply did,
  // just as with a real server.
  if (offline_) {
    if (!offlineHost_) return false;
    ++traffic_.messagesSent;
    offlineHost_->Handle(m, LocalTime(), offlineInbox_);
    return true;
  }
  if (!conn_ || !conn_->connected()) return false;
  Writer w;
  EncodeTo(w, m);
  bool ok = conn_->Send(w.bytes(), reliable ? kReliableChannel : kUnreliableChannel, reliable);
  if (ok) {
    ++traffic_.messagesSent;
    traffic_.bytesSent += w.size();
  }
  return ok;
}

// The address is parsed and the connection opened before any member but cause_ changes, so a
// failure leaves conn_ and its role as they were. Callers set phase_ and state_ themselves on
// success.
bool RoomClientImpl::openConnection(const std::string& address, Role role, const std::string& ticket) {
  std::string host, err;
  uint16_t port = 0;
  if (!ParseHostPort(address, host, port)) {
    Debug::LogError("room service: \"" + address + "\" is not HOST:PORT");
    cause_ = DisconnectCause::InvalidAddress;
    return false;
  }
  // Limited to between 1 and 120 seconds, then turned into milliseconds: 10 gives 10000, and 0.2
  // is raised to 1000.
  auto timeoutMs = static_cast<uint32_t>(std::clamp(settings_.timeoutSeconds, 1.0f, 120.0f) * 1000.0f);
  auto conn = EnetConnection::Open(host, port, timeoutMs, err);
  if (!conn) {
    Debug::LogError("room service: cannot connect to " + address + ": " + err);
    cause_ = DisconnectCause::InvalidAddress;
    return false;
  }
  conn_ = std::move(conn);
  connAddress_ = address;
  connRole_ = role;
  connTicket_ = ticket;
  // Both flags spoke of the connection just replaced. Left set, dropConn_ would close the new one
  // at the next Service, and switching_ would hide its loss.
  dropConn_ = false;
  switching_ = false;
  return true;
}

void RoomClientImpl::closeConnection() {
  conn_.reset();  // sends the disconnect at once
  connAddress_.clear();
}

// ---------------------------------------------------------------- requests

bool RoomClientImpl::Connect(const std::string& address) {
  if (offline_) {
    Debug::LogWarning("room service: Connect is not possible in offline mode");
    return false;
  }
  if (state_ != ClientState::Disconnected) return false;
  std::string target = address;
  // "local" is turned into the real address of the in-process server, started if needed.
  // lobbyAddress_ then holds something that can be dialled again when the client returns from a
  // game server.
  if (target == "local") {
    std::string err;
    target = EnsureLocalRoomHost(settings_.localPort, err);
    if (target.empty()) {
      Debug::LogError("room service: cannot start the in-process server: " + err);
      return false;
    }
  }
  cause_ = DisconnectCause::None;
  if (!openConnection(target, Role::Lobby, "")) return false;
  lobbyAddress_ = target;
  phase_ = Phase::Lobby;
  state_ = ClientState::ConnectingToMaster;
  // The clock of an earlier server means nothing here. The huge bestRtt_ makes the first Pong the
  // best sample so far, so it sets the offset whatever its delay.
  clockOffset_ = 0;
  bestRtt_ = 1e9;
  return true;
}

// Offline the session ends inside this call, with OnLeftRoom before OnDisconnected. Online with
// the transport up it only asks for the end: state_ becomes Disconnecting, and the room is cleared
// when the transport's Disconnected event arrives in Service. Without a working transport no such
// event will come, so the change is made here.
void RoomClientImpl::Disconnect() {
  if (offline_) {
    if (state_ == ClientState::Disconnected) return;
    if (room_) {
      clearRoom();
      notify([](RoomCallbacks* t) { t->OnLeftRoom(); });
    }
    // A new host drops the simulated room. offline_ stays set, so Connect keeps refusing until
    // SetOffline(false).
    offlineHost_ = std::make_unique<OfflineHost>(userId_, nick_);
    offlineInbox_.clear();
    enterDisconnected(DisconnectCause::DisconnectByClient);
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  if (conn_ && conn_->connected()) {
    state_ = ClientState::Disconnecting;
    cause_ = DisconnectCause::DisconnectByClient;
    conn_->Disconnect();
  } else {
    closeConnection();
    enterDisconnected(DisconnectCause::DisconnectByClient);
  }
}

// Setting the mode it already has does nothing, and switching on is refused unless the client is
// disconnected, so a live connection and the offline host do not run side by side.
void RoomClientImpl::SetOffline(bool on) {
  if (on == offline_) return;
  if (on) {
    if (state_ != ClientState::Disconnected) {
      Debug::LogWarning("room service: offline mode needs a disconnected client");
      return;
    }
    offline_ = true;
    offlineHost_ = std::make_unique<OfflineHost>(userId_, nick_);
    offlineInbox_.clear();
    cause_ = DisconnectCause::None;
    clockOffset_ = 0;
    state_ = ClientState::ConnectedToMaster;
    phase_ = Phase::Lobby;
    local_.record()->nickName = PropertyRules::CleanNickName(nick_);
    // state_ is already ConnectedToMaster, so matchmaking can start at once. The Welcome is queued
    // rather than handled, so OnConnected and OnConnectedToMaster come from the next Service like
    // a server's answer.
    Welcome w;
    w.serverTime = LocalTime();
    w.serverId = "offline";
    w.nickName = local_.record()->nickName;
    offlineInbox_.push_back(w);
  } else {
    if (room_) {
      clearRoom();
      notify([](RoomCallbacks* t) { t->OnLeftRoom(); });
    }
    offlineHost_.reset();
    offlineInbox_.clear();
    // Read before enterDisconnected changes it: after an offline Disconnect the listeners have
    // already had OnDisconnected and must not get a second one. offline_ is cleared first, so a
    // listener sees the client out of offline mode.
    bool wasConnected = state_ != ClientState::Disconnected;
    offline_ = false;
    if (wasConnected) enterDisconnected(DisconnectCause::DisconnectByClient);
  }
}

bool RoomClientImpl::JoinLobby() {
  if (state_ != ClientState::ConnectedToMaster || inLobby_) return false;
  if (!send(wire::JoinLobby{})) return false;
  state_ = ClientState::JoiningLobby;
  return true;
}

// inLobby_ stays true until the server's LeftLobby arrives, so room list updates still on their
// way are taken as usual.
bool RoomClientImpl::LeaveLobby() {
  if (!inLobby_ || state_ != ClientState::InLobby) return false;
  return send(wire::LeaveLobby{});
}

// Remembers whether the lobby was joined, so that a failure can return to InLobby instead of
// ConnectedToMaster. state_ changes only after a successful send, and Joining then blocks a second
// matchmaking request until this one is answered. Create and Join follow the same steps.
bool RoomClientImpl::JoinRandom(const PropertyTable& filter, int expectedMax) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  wasInLobby_ = inLobby_;
  if (!send(wire::JoinRandom{filter, expectedMax})) return false;
  pendingOp_ = MatchOp::Random;
  state_ = ClientState::Joining;
  return true;
}

bool RoomClientImpl::Create(const std::string& name, const RoomOptions& o, const std::vector<std::string>& expected) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  wire::CreateRoom m;
  m.name = name;
  // Brought into 0 to 255, so -1 is sent as 0 and 300 as 255.
  m.maxPlayers = std::clamp(o.maxPlayers, 0, 255);
  m.isOpen = o.isOpen;
  m.isVisible = o.isVisible;
  m.properties = o.customRoomProperties;
  m.listedKeys = o.customRoomPropertiesForLobby;
  m.expectedUsers = expected;
  wasInLobby_ = inLobby_;
  if (!send(m)) return false;
  pendingOp_ = MatchOp::Create;
  state_ = ClientState::Joining;
  return true;
}

bool RoomClientImpl::Join(const std::string& name) {
  if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
  wasInLobby_ = inLobby_;
  if (!send(wire::JoinRoom{name})) return false;
  pendingOp_ = MatchOp::Join;
  state_ = ClientState::Joining;
  return true;
}

// The room stays readable while Leaving and is cleared by the server's Left message. The new state
// makes a second call return false.
bool RoomClientImpl::Leave() {
  if (state_ != ClientState::Joined || !room_) return false;
  if (!send(wire::LeaveRoom{true})) return false;
  state_ = ClientState::Leaving;
  return true;
}

// The record is not touched here. The new values appear when the server's PlayerPropsChanged comes
// back, so each member applies changes in the server's order. An empty table is not worth a
// message and returns false.
bool RoomClientImpl::SendPlayerProperties(int target, const PropertyTable& properties) {
  if (!room_ || properties.empty()) return false;
  return send(SetPlayerProps{target, properties});
}

bool RoomClientImpl::SendRoomProperties(const PropertyTable& properties) {
  if (!room_ || properties.empty()) return false;
  return send(SetRoomProps{properties});
}

bool RoomClientImpl::SendRoomFlags(uint8_t mask, bool open, bool visible) {
  if (!room_) return false;
  return send(SetRoomFlags{mask, open, visible});
}

// A record that is neither in a room nor tied to a client is a purely local one and is changed
// directly. One that has a client but is no longer in the room belongs to a player who left, so
// the add is refused.
bool RoomClientImpl::SendAddScore(const RoomPlayer& player, int delta) {
  if (!player) return false;
  auto& rec = player.record();
  if (!rec->inRoom) {
    if (rec->client) return false;
    rec->properties.Set("score", Value(rec->properties.GetInt("score", 0) + delta));
    return true;
  }
  if (!room_) return false;
  // Sends the change and the score it was made from, not the sum: with a score of 300, adding 100
  // sends 100 and 300. The record waits for the server's announcement.
  return send(wire::AddScore{rec->actorNumber, delta, rec->properties.GetInt("score", 0)});
}

bool RoomClientImpl::SendSetMaster(int actor) {
  if (!room_) return false;
  return send(wire::SetMaster{actor});
}

// A master addressing the master is served here without a message. For All, the local handler runs
// only after the send succeeded, so a false result means that nobody got the event. Sender and
// time are filled in locally in both cases.
bool RoomClientImpl::SendEvent(uint8_t code, std::span<const uint8_t> data, RpcTarget target, bool reliable) {
  if (!room_) return false;
  bool master = room_->masterActor_ == local_.actorNumber();
  if (target == RpcTarget::MasterClient && master) {
    if (eventHandler_) eventHandler_(local_.actorNumber(), code, data, ServerTime());
    return true;
  }
  RaiseEvent m{code, target, reliable, std::vector<uint8_t>(data.begin(), data.end())};
  if (!send(m, reliable)) return false;
  if (target == RpcTarget::All && eventHandler_) eventHandler_(local_.actorNumber(), code, data, ServerTime());
  return true;
}

bool RoomClientImpl::SendFindFriends(const std::vector<std::string>& ids) {
  if (!(state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby || state_ == ClientState::Joined))
    return false;
  // Joined is not enough by itself: a room held by the lobby server keeps phase_ at Lobby and may
  // ask, while one on a separate game server may not.
  if (!offline_ && phase_ != Phase::Lobby) return false;  // only the lobby tier knows
  return send(wire::FindFriends{ids});
}

// Needs a room, a view with a nonzero id and a method name. For All the local call comes first, so
// false can also mean that the method ran here but was not sent to the others.
bool RoomClientImpl::SendRpc(NetworkView* view, const std::string& method, RpcTarget target,
                             std::vector<Value> args) {
  if (!view || !room_ || view->viewId() == 0 || method.empty()) return false;
  MessageInfo info;
  info.sender = local_;
  info.sentServerTime = ServerTime();
  info.viewId = view->viewId();
  bool master = room_->masterActor_ == local_.actorNumber();
  if (target == RpcTarget::MasterClient && master) {
    DeliveringScope scope(&owner_);
    view->Deliver(method, args, info);
    return true;
  }
  if (target == RpcTarget::All) {
    // The sender runs it at once; the others through the server.
    Ref<NetworkView> alive(view);
    {
      DeliveringScope scope(&owner_);
      view->Deliver(method, args, info);
    }
    // Taken from info, filled in before the call, because the method just run may have destroyed
    // the view.
    int64_t id = info.viewId;
    return send(Rpc{0, id, target, method, std::move(args)});
  }
  return send(Rpc{0, view->viewId(), target, method, std::move(args)});
}

int64_t RoomClientImpl::allocateViewId(bool roomObject) {
  // Room objects share the range from kFirstRoomObjectView up to kViewsPerActor, and the next id
  // is one above the highest in use: with none it is kFirstRoomObjectView, with the highest at
  // kFirstRoomObjectView + 4 it is kFirstRoomObjectView + 5. A full range gives 0, which means no
  // id.
  if (roomObject) {
    int64_t next = kFirstRoomObjectView;
    for (auto& [id, v] : views_)
      if (id >= kFirstRoomObjectView && id < kViewsPerActor) next = std::max(next, id + 1);
    return next < kViewsPerActor ? next : 0;
  }
  // Each actor has its own block of ids, so members can create objects at the same time without
  // asking the server. Actor 3 with serial 5 gets 3 * kViewsPerActor + 5.
  int64_t base = static_cast<int64_t>(local_.actorNumber()) * kViewsPerActor;
  for (int tries = 0; tries < 16; ++tries) {
    int64_t id = base + nextViewSerial_++;
    // The serial wraps to 1, not 0, and stays below kViewsPerActor so that it cannot run into the
    // next actor's block. After a wrap old ids may still be in use; 16 taken ones in a row give up
    // with 0.
    if (nextViewSerial_ >= kViewsPerActor) nextViewSerial_ = 1;
    if (!views_.count(id)) return id;
  }
  return 0;
}

// The object is made here first and announced afterwards, so a missing template or a lack of free
// ids leaves nothing for the others to create. It needs a running engine as well as a room.
SceneObject* RoomClientImpl::InstantiateObject(const std::string& tmplName, Vector3 pos, Quaternion rot, int group,
                                               const Value& data, bool roomObject) {
  if (!room_ || !Engine::Current()) return nullptr;
  if (roomObject && room_->masterActor_ != local_.actorNumber()) {
    Debug::LogWarning("room service: only the master client makes room objects");
    return nullptr;
  }
  std::string err;
  auto tmpl = Assets::Load<Template>(tmplName, &err);
  if (!tmpl) {
    Debug::LogError("room service: no template \"" + tmplName + "\" to instantiate" + (err.empty() ? "" : ": " + err));
    return nullptr;
  }
  int64_t id = allocateViewId(roomObject);
  if (id == 0) return nullptr;
  // Owner 0 stands for the room itself, whose objects the current master controls.
  int owner = roomObject ? 0 : local_.actorNumber();
  // The view gets its id, owner and client in the setup callback and is entered in views_ there,
  // so it can be found by id before the Instantiate message goes out.
  SceneObject* obj = SceneObject::Instantiate(*tmpl, pos, rot, nullptr, [&](SceneObject* root) {
    NetworkView* view = root->GetComponent<NetworkView>();
    if (!view) view = root->AddComponent<NetworkView>();
    view->viewId_ = id;
    view->ownerActor_ = owner;
    view->template_ = tmplName;
    view->group_ = group;
    view->data_ = data;
    view->client_ = &owner_;
    views_[id] = view;
  });
  if (!obj) return nullptr;
  wire::Instantiate m;
  m.viewId = id;
  m.templateName = tmplName;
  m.position = pos;
  m.rotation = rot;
  m.group = group;
  m.roomObject = roomObject;
  m.data = data;
  send(m);
  return obj;
}

bool RoomClientImpl::DestroyObject(NetworkView* view) {
  if (!view) return false;
  if (!view->isMine()) {
    // The server decides (and refuses: only the owner, or the master for
    // room objects, may destroy).
    return room_ && send(wire::Destroy{view->viewId()});
  }
  // Only ids from kFirstRoomObjectView up are announced. A view with a lower id is removed on this
  // client alone.
  if (room_ && view->viewId() >= kFirstRoomObjectView) send(wire::Destroy{view->viewId()});
  wv::Destroy(view->gameObject());
  return true;
}

// Only the master tells the server, and it records the scene at once instead of waiting for an
// echo. The message goes out even without an engine; the local load does not.
void RoomClientImpl::LoadLevel(const std::string& scene) {
  Engine* e = Engine::Current();
  if (room_ && room_->masterActor_ == local_.actorNumber()) {
    send(wire::LoadScene{scene});
    room_->scene_ = scene;
  }
  if (!e) return;
  // Objects of the old scene go before the load starts, and later object events are held so that
  // they do not create things in a scene about to be replaced.
  destroyRoomObjects();
  objectsHeld_ = true;
  e->LoadScene(scene);
}

void RoomClientImpl::SendStates(double now) {
  if (!room_ || views_.empty()) return;
  // Nobody else is there to receive a state, offline or alone in the room.
  if (offline_ || room_->playerCount() < 2) return;
  // The rate is kept between 0.5 and 60 per second, so the period lies between 2 seconds and a
  // sixtieth of one; the default of 15 gives about 0.067.
  double period = 1.0 / std::clamp(static_cast<double>(settings_.stateRate), 0.5, 60.0);
  StateWriter w;
  for (auto& [id, ref] : views_) {
    NetworkView* view = ref.get();
    if (!view || !view->isMine() || now < view->nextStateAt_) continue;
    auto syncs = view->stateSyncs();
    if (syncs.empty()) continue;
    // Keeps a steady beat when slightly late: due at 1.000 and run at 1.020, the next is due at
    // 1.067, not 1.087. A view that was idle until 5.0 starts again from there, at 5.067, instead
    // of sending a burst to catch up.
    view->nextStateAt_ = now - view->nextStateAt_ < period ? view->nextStateAt_ + period : now + period;
    w.Clear();
    for (auto* sync : syncs) sync->WriteState(w);
    // Too large a state is left out whole, since a cut one could not be read back.
    if (w.bytes().empty() || w.bytes().size() > Limits::kMaxState) continue;
    // An unchanged state is repeated once a second for those who missed it.
    if (w.bytes() == view->lastState_ && now - view->lastStateSentAt_ < 1.0) continue;
    // The number rises with each state built for this view, so receivers can drop those that
    // arrive late or out of order on the unreliable channel.
    State m{id, ++view->stateSeqOut_, w.bytes()};
    Writer enc;
    EncodeTo(enc, ClientMessage(m));
    // Goes to the connection directly rather than through send(), because the encoded size is also
    // counted as state traffic.
    if (conn_ && conn_->Send(enc.bytes(), kUnreliableChannel, false)) {
      ++traffic_.messagesSent;
      traffic_.bytesSent += enc.size();
      ++traffic_.stateMessagesSent;
      traffic_.stateBytesSent += enc.size();
    }
    view->lastState_ = w.bytes();
    view->lastStateSentAt_ = now;
  }
}

// ---------------------------------------------------------------- views

void RoomClientImpl::RegisterView(NetworkView* view) {
  if (view && view->viewId() != 0) views_[view->viewId()] = view;
}

// Another view may have taken over the same id in the meantime. The entry is erased only if it
// points to this view or to one already gone, so a late unregister does not drop the newcomer.
void RoomClientImpl::UnregisterView(NetworkView* view) {
  if (!view) return;
  auto it = views_.find(view->viewId());
  if (it != views_.end() && (it->second.get() == view || !it->second)) views_.erase(it);
}

NetworkView* RoomClientImpl::FindView(int64_t id) const {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : it->second.get();
}

// Collects the objects first, because destroying one may unregister its view and change views_
// under the loop. Views without a template name did not come from Instantiate and are left to
// their scene.
void RoomClientImpl::destroyRoomObjects() {
  std::vector<SceneObject*> doomed;
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v && !v->template_.empty()) doomed.push_back(v->gameObject());
  for (auto* o : doomed) wv::Destroy(o);
}

// ---------------------------------------------------------------- pumping

void RoomClientImpl::pingIfDue() {
  if (offline_ || !conn_ || !conn_->connected()) return;
  // In these states the Welcome has not arrived yet, so the server has not accepted this client.
  if (state_ == ClientState::ConnectingToMaster || state_ == ClientState::ConnectingToGame) return;
  double now = LocalTime();
  if (now - lastPingAt_ < kPingEvery) return;
  lastPingAt_ = now;
  // Carries the local send time. The Pong brings it back as clientTime, so the round trip is found
  // without keeping a list of open pings.
  send(Ping{now});
}

void RoomClientImpl::Service() {
  if (offline_) {
    // Swapped out before handling, because listeners may make new requests whose replies are added
    // to offlineInbox_. Those wait for the next Service, which also keeps the loop from walking a
    // vector that grows.
    std::vector<ServerMessage> inbox;
    inbox.swap(offlineInbox_);
    for (auto& m : inbox) {
      ++traffic_.messagesReceived;
      handle(m);
    }
    return;
  }
  if (!conn_) return;
  pingIfDue();
  conn_->Service([this](const EnetConnection::Event& ev) { onTransport(ev); });
  // Closing waits until here, because the events come from inside conn_->Service and destroying
  // the connection there would pull it away from its own caller.
  if (dropConn_) {
    dropConn_ = false;
    closeConnection();
    if (!switchTo_.empty()) {
      // Cleared after the move because a moved-from string has no promised content, and a leftover
      // address would start another switch later.
      std::string addr = std::move(switchTo_);
      std::string ticket = std::move(switchTicket_);
      switchTo_.clear();
      switchTicket_.clear();
      // The ticket decides the role: a move to a game server carries one, and the way back to the
      // lobby tier passes "".
      Role role = ticket.empty() ? Role::Lobby : Role::Game;
      if (openConnection(addr, role, ticket)) {
        phase_ = role == Role::Game ? Phase::Game : Phase::Lobby;
        state_ = role == Role::Game ? ClientState::ConnectingToGame : ClientState::ConnectingToMaster;
      } else {
        // The failed request is reported before the disconnection, so a listener waiting for a
        // room hears its own answer first.
        if (role == Role::Game) notifyOpFailed(pendingOp_, ErrorCode::NoGameServer, "bad game server address");
        enterDisconnected(DisconnectCause::ExceptionOnConnect);
      }
    }
  }
  // Sends what listeners queued during this pass now instead of a frame later. conn_ may be null
  // if it was just dropped.
  if (conn_) conn_->Flush();
}

// Only notes the wish; Service carries it out after the current events. switching_ makes
// onTransport ignore the old connection's end, which would otherwise be reported as
// OnDisconnected.
void RoomClientImpl::switchServer(const std::string& address, const std::string& ticket) {
  switching_ = true;  // the old connection's end is not a disconnection
  dropConn_ = true;
  switchTo_ = address;
  switchTicket_ = ticket;
}

void RoomClientImpl::notifyOpFailed(MatchOp op, ErrorCode code, const std::string& message) {
  switch (op) {
    case MatchOp::Create: notify([&](RoomCallbacks* t) { t->OnCreateRoomFailed(code, message); }); break;
    case MatchOp::Join: notify([&](RoomCallbacks* t) { t->OnJoinRoomFailed(code, message); }); break;
    case MatchOp::Random: notify([&](RoomCallbacks* t) { t->OnJoinRandomFailed(code, message); }); break;
  }
}

void RoomClientImpl::onTransport(const EnetConnection::Event& ev) {
  switch (ev.kind) {
    case EnetConnection::Kind::Connected: {
      // OnConnected is given for a fresh lobby connection only, not for the hop to a game server
      // or the return from one.
      if (connRole_ == Role::Lobby && !returningToLobby_) notify([](RoomCallbacks* t) { t->OnConnected(); });
      // Opens the conversation on every new connection, lobby or game. The ticket is empty for the
      // lobby tier and claims the seat on a game server.
      Hello h;
      h.role = connRole_;
      h.appVersion = settings_.appVersion;
      h.userId = userId_;
      h.nickName = nick_;
      h.ticket = connTicket_;
      send(h);
      break;
    }
    case EnetConnection::Kind::Received:
      Receive(ev.bytes);
      break;
    case EnetConnection::Kind::Disconnected: {
      dropConn_ = true;
      if (switching_) return;
      bool wasConnecting = state_ == ClientState::ConnectingToMaster || state_ == ClientState::ConnectingToGame;
      // The cause is picked in order: the client's own request, then a known code sent with the
      // disconnect, then one noted earlier such as by Refused. Failing these, the state tells:
      // ExceptionOnConnect while still connecting, ServerTimeout afterwards.
      DisconnectCause cause = cause_;
      if (state_ == ClientState::Disconnecting) cause = DisconnectCause::DisconnectByClient;
      else if (ev.data != 0 && ev.data <= static_cast<uint32_t>(DisconnectCause::ServerFull))
        cause = static_cast<DisconnectCause>(ev.data);
      else if (cause == DisconnectCause::None)
        cause = wasConnecting ? DisconnectCause::ExceptionOnConnect : DisconnectCause::ServerTimeout;
      // Notices go from the narrowest to the widest: the failed matchmaking request, then
      // OnLeftRoom if a room was held, then OnDisconnected.
      if (state_ == ClientState::ConnectingToGame || (state_ == ClientState::Joining && phase_ == Phase::Game))
        notifyOpFailed(pendingOp_, ErrorCode::NoGameServer, "the room's game server cannot be reached");
      if (room_) {
        clearRoom();
        notify([](RoomCallbacks* t) { t->OnLeftRoom(); });
      }
      enterDisconnected(cause);
      break;
    }
  }
}

// No listener is told. The reset is done by hand because enterDisconnected would send
// OnDisconnected.
void RoomClientImpl::Abandon() {
  if (conn_) conn_->Abandon();
  conn_.reset();
  if (room_) clearRoom();
  state_ = ClientState::Disconnected;
  phase_ = Phase::None;
  inLobby_ = false;
  roomCache_.clear();
}

void RoomClientImpl::Receive(std::span<const uint8_t> bytes) {
  ++traffic_.messagesReceived;
  traffic_.bytesReceived += bytes.size();
  std::string err;
  auto m = DecodeServer(bytes, err);
  // A message that does not decode is counted and dropped, and the connection stays up.
  if (!m) {
    ++badMessages_;
    Debug::LogWarning("room service: refused a message from the server: " + err);
    return;
  }
  handle(*m);
}

// All fields are reset before the notice, so a listener that asks the client sees it disconnected,
// with the cause and an empty room list.
void RoomClientImpl::enterDisconnected(DisconnectCause cause) {
  bool wasLobby = inLobby_;
  state_ = ClientState::Disconnected;
  cause_ = cause;
  phase_ = Phase::None;
  inLobby_ = false;
  roomCache_.clear();
  returningToLobby_ = false;
  lobbyAddress_.clear();
  (void)wasLobby;
  notify([cause](RoomCallbacks* t) { t->OnDisconnected(cause); });
}

// A room on a separate game server means dialling the lobby again, and OnConnectedToMaster then
// waits for its Welcome. Offline, or when the lobby server held the room itself, the client is
// already in the right place and the notice follows at once.
void RoomClientImpl::backToLobbyTier() {
  if (offline_) {
    state_ = ClientState::ConnectedToMaster;
    notify([](RoomCallbacks* t) { t->OnConnectedToMaster(); });
    return;
  }
  if (phase_ == Phase::Game) {
    returningToLobby_ = true;
    switchServer(lobbyAddress_, "");
    state_ = ClientState::ConnectingToMaster;
    return;
  }
  state_ = ClientState::ConnectedToMaster;
  notify([](RoomCallbacks* t) { t->OnConnectedToMaster(); });
}

// isLocal keeps its default; the Joined branch sets it for the one record that is this client's
// own.
std::shared_ptr<RoomPlayerRecord> RoomClientImpl::makeRecord(const PlayerWire& p) {
  auto rec = std::make_shared<RoomPlayerRecord>();
  rec->actorNumber = p.actor;
  rec->nickName = p.nickName;
  rec->userId = p.userId;
  rec->properties = p.properties;
  rec->playerNumber = p.playerNumber;
  rec->isInactive = p.inactive;
  rec->inRoom = true;
  rec->client = &owner_;
  return rec;
}

RoomPlayer RoomClientImpl::playerOrDetached(int actor) const {
  if (room_) {
    RoomPlayer p = room_->GetPlayer(actor);
    if (p) return p;
  }
  // A sender may have left while its message was on the way. The receiver still gets a handle that
  // is not null, carrying only the actor number.
  auto rec = std::make_shared<RoomPlayerRecord>();
  rec->actorNumber = actor;
  return RoomPlayer(rec);
}

// Held events go too, since they speak of objects in the room being left. No notice is given here;
// callers send OnLeftRoom themselves where it is due.
void RoomClientImpl::clearRoom() {
  destroyRoomObjects();
  held_.clear();
  objectsHeld_ = false;
  // The game may keep handles after the room is gone. Marking their records makes later requests
  // through them, such as an added score, return false.
  if (room_)
    for (auto& [a, p] : room_->players_) p.record()->inRoom = false;
  room_.reset();
  // The local record outlives the room as the client's own identity.
  auto fresh = std::make_shared<RoomPlayerRecord>();
  // A new record replaces the old one instead of being wiped, so handles taken in the room keep
  // their actor number and properties. The nickname carries over in the form the server gave it.
  fresh->isLocal = true;
  fresh->client = &owner_;
  fresh->nickName = local_.nickName();
  local_ = RoomPlayer(fresh);
}

void RoomClientImpl::SetObjectEventsHeld(bool held) {
  objectsHeld_ = held;
  if (held) {
    heldAtFrame_ = Time::frameCount();
    return;
  }
  // Replayed in the order of arrival. If one of the events starts another hold, it and the scene
  // load behind it win: the rest go back to held_, still in order, for the next release.
  std::vector<ServerMessage> pending;
  pending.swap(held_);
  for (auto& m : pending) {
    if (objectsHeld_) {
      held_.push_back(std::move(m));
      continue;
    }
    handleObjectEvent(m);
  }
}

// ---------------------------------------------------------------- messages

void RoomClientImpl::handle(const ServerMessage& msg) {
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Welcome>) {
          if (m.protocol != kProtocolVersion) {
            cause_ = DisconnectCause::ProtocolMismatch;
            Disconnect();
            return;
          }
          if (!offline_) {
            // A first estimate that ignores the travel time; the Pong branch refines it. Setting
            // lastPingAt_ far back makes the next Service ping at once instead of after two
            // seconds.
            clockOffset_ = m.serverTime - LocalTime();
            lastPingAt_ = -1e9;
          }
          local_.record()->nickName = m.nickName;
          if (offline_) notify([](RoomCallbacks* t) { t->OnConnected(); });
          // offline_ is tested too because connRole_ may still hold the role of an earlier online
          // connection. On a game server the Welcome is only half the way: the state stays Joining
          // until Joined arrives.
          if (connRole_ == Role::Lobby || offline_) {
            lobbyServerId_ = m.serverId;
            returningToLobby_ = false;
            state_ = ClientState::ConnectedToMaster;
            notify([](RoomCallbacks* t) { t->OnConnectedToMaster(); });
          } else {
            state_ = ClientState::Joining;
          }
        } else if constexpr (std::is_same_v<T, Refused>) {
          Debug::LogWarning(std::string("room service: the server refused the connection (") +
                            DisconnectCauseName(m.cause) + "): " + m.text);
          // Only noted here. The transport's Disconnected event does the clean-up and uses this
          // cause when it brings none itself.
          cause_ = m.cause;
        } else if constexpr (std::is_same_v<T, Pong>) {
          double now = LocalTime();
          double rtt = std::max(0.0, now - m.clientTime);
          rttMs_ = static_cast<int>(std::lround(rtt * 1000.0));
          // The least delayed sample of the last half minute sets the clock.
          if (rtt <= bestRtt_ || now - rttWindowStart_ > 30.0) {
            bestRtt_ = rtt;
            rttWindowStart_ = now;
            clockOffset_ = m.serverTime + rtt / 2 - now;
          }
        } else if constexpr (std::is_same_v<T, wire::JoinedLobby>) {
          inLobby_ = true;
          roomCache_.clear();
          if (state_ == ClientState::JoiningLobby || state_ == ClientState::ConnectedToMaster)
            state_ = ClientState::InLobby;
          notify([](RoomCallbacks* t) { t->OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<T, wire::LeftLobby>) {
          inLobby_ = false;
          roomCache_.clear();
          if (state_ == ClientState::InLobby) state_ = ClientState::ConnectedToMaster;
          notify([](RoomCallbacks* t) { t->OnLeftLobby(); });
        } else if constexpr (std::is_same_v<T, RoomList>) {
          if (!inLobby_) return;
          // A full list replaces what was known; other lists only change the rows they name.
          if (m.full) roomCache_.clear();
          std::vector<RoomInfo> rooms;
          rooms.reserve(m.rooms.size());
          for (auto& e : m.rooms) {
            RoomInfo info;
            info.name = e.name;
            info.playerCount = e.playerCount;
            info.maxPlayers = e.maxPlayers;
            info.isOpen = e.isOpen;
            info.isVisible = e.isVisible;
            info.removedFromList = e.removed;
            info.customProperties = e.properties;
            // A closed or hidden room leaves the cache but is still passed to the listeners with
            // its flags, so they can take it off their own lists.
            if (e.removed || !e.isOpen || !e.isVisible) roomCache_.erase(e.name);
            else roomCache_[e.name] = info;
            rooms.push_back(std::move(info));
          }
          notify([&](RoomCallbacks* t) { t->OnRoomListUpdate(rooms); });
        } else if constexpr (std::is_same_v<T, SeatTicket>) {
          // A ticket that comes after the request was given up is ignored, so it cannot pull the
          // client into a room.
          if (state_ != ClientState::Joining) return;
          pendingOp_ = m.op;
          inLobby_ = false;
          roomCache_.clear();
          // If the lobby server holds the room itself, the client enters over the present
          // connection and phase_ stays Lobby. Otherwise it moves to the given address and shows
          // the ticket in its Hello.
          if (m.serverId == lobbyServerId_) {
            send(EnterRoom{m.ticket});
          } else {
            switchServer(m.address, m.ticket);
            state_ = ClientState::ConnectingToGame;
          }
        } else if constexpr (std::is_same_v<T, OpFailed>) {
          bool onGameServer = phase_ == Phase::Game;
          // Back to InLobby only if the lobby was joined before the request and still is; a seat
          // ticket has cleared inLobby_ by then. A failure on a game server is reported first,
          // then the client returns to the lobby tier.
          if (!onGameServer) state_ = wasInLobby_ && inLobby_ ? ClientState::InLobby : ClientState::ConnectedToMaster;
          notifyOpFailed(m.op, m.code, m.message);
          if (onGameServer) backToLobbyTier();
        } else if constexpr (std::is_same_v<T, Joined>) {
          room_ = std::make_unique<Room>();
          room_->client_ = &owner_;
          room_->name_ = m.name;
          room_->maxPlayers_ = m.maxPlayers;
          room_->isOpen_ = m.isOpen;
          room_->isVisible_ = m.isVisible;
          room_->properties_ = m.properties;
          room_->listedKeys_ = m.listedKeys;
          room_->expectedUsers_ = m.expectedUsers;
          room_->masterActor_ = m.masterActor;
          room_->scene_ = m.scene;
          for (auto& p : m.players) {
            auto rec = makeRecord(p);
            // local_ and the entry in players_ share one record, so a property change is seen
            // through both. The handle from before joining keeps the old record, so localPlayer()
            // should be asked again.
            if (p.actor == m.localActor) {
              rec->isLocal = true;
              local_ = RoomPlayer(rec);
            }
            room_->players_[p.actor] = RoomPlayer(rec);
          }
          inLobby_ = false;
          state_ = ClientState::Joined;
          // View ids are built from the actor number, which is new with this room, so the serials
          // can start over.
          nextViewSerial_ = 1;
          if (m.created) notify([](RoomCallbacks* t) { t->OnCreatedRoom(); });
          notify([](RoomCallbacks* t) { t->OnJoinedRoom(); });
          // room_ is checked again because a listener may have ended the offline session in
          // OnJoinedRoom.
          if (owner_.automaticallySyncScene && room_ && !m.scene.empty()) {
            Engine* e = Engine::Current();
            Scene* active = e ? e->activeScene() : nullptr;
            // If the room's scene is already active nothing is loaded and nothing is held.
            if (e && (!active || active->name() != m.scene)) {
              objectsHeld_ = true;
              heldAtFrame_ = Time::frameCount();
              e->LoadScene(m.scene);
            }
          }
        } else if constexpr (std::is_same_v<T, wire::Left>) {
          if (!room_) return;
          clearRoom();
          notify([](RoomCallbacks* t) { t->OnLeftRoom(); });
          backToLobbyTier();
        } else if constexpr (std::is_same_v<T, PlayerEntered>) {
          if (!room_) return;
          auto rec = makeRecord(m.player);
          RoomPlayer p(rec);
          room_->players_[m.player.actor] = p;
          notify([&](RoomCallbacks* t) { t->OnPlayerEnteredRoom(p); });
        } else if constexpr (std::is_same_v<T, PlayerLeft>) {
          if (!room_) return;
          auto it = room_->players_.find(m.actor);
          if (it == room_->players_.end()) return;
          // The handle is copied before the erase so that the record outlives its map entry and
          // the listeners can still read who left.
          RoomPlayer p = it->second;
          room_->players_.erase(it);
          p.record()->inRoom = false;
          p.record()->isInactive = m.inactive;
          notify([&](RoomCallbacks* t) { t->OnPlayerLeftRoom(p); });
        } else if constexpr (std::is_same_v<T, MasterChanged>) {
          // Repeating the current master gives no notice. The handle passed on is null if that
          // actor is not in the room's list.
          if (!room_ || room_->masterActor_ == m.actor) return;
          room_->masterActor_ = m.actor;
          RoomPlayer p = room_->GetPlayer(m.actor);
          notify([&](RoomCallbacks* t) { t->OnMasterClientSwitched(p); });
        } else if constexpr (std::is_same_v<T, PlayerPropsChanged>) {
          if (!room_) return;
          RoomPlayer p = room_->GetPlayer(m.target);
          if (!p) return;
          p.record()->properties.Apply(m.changed);
          notify([&](RoomCallbacks* t) { t->OnPlayerPropertiesUpdate(p, m.changed); });
        } else if constexpr (std::is_same_v<T, RoomPropsChanged>) {
          if (!room_) return;
          room_->properties_.Apply(m.changed);
          notify([&](RoomCallbacks* t) { t->OnRoomPropertiesUpdate(m.changed); });
        } else if constexpr (std::is_same_v<T, RoomFlags>) {
          if (!room_) return;
          room_->isOpen_ = m.isOpen;
          room_->isVisible_ = m.isVisible;
        } else if constexpr (std::is_same_v<T, RpcCall> || std::is_same_v<T, Instantiated> ||
                             std::is_same_v<T, Destroyed> || std::is_same_v<T, StateUpdate>) {
          if (!room_) return;
          if (objectsHeld_) {
            // Calls, creations and removals must all be replayed in order, so they are kept.
            // States are dropped instead, as a newer one will follow and even an unchanged one is
            // repeated each second.
            if constexpr (!std::is_same_v<T, StateUpdate>) held_.push_back(m);
            return;
          }
          handleObjectEvent(msg);
        } else if constexpr (std::is_same_v<T, SceneLoad>) {
          if (!room_) return;
          // The scene is recorded even when synchronising is off, so sceneName() is right for
          // every member. Only with it on are the objects removed and the load started.
          room_->scene_ = m.scene;
          Engine* e = Engine::Current();
          if (owner_.automaticallySyncScene && e) {
            destroyRoomObjects();
            objectsHeld_ = true;
            heldAtFrame_ = Time::frameCount();
            e->LoadScene(m.scene);
          }
        } else if constexpr (std::is_same_v<T, wire::Event>) {
          if (eventHandler_) {
            DeliveringScope scope(&owner_);
            eventHandler_(m.sender, m.code, m.data, m.serverTime);
          }
        } else if constexpr (std::is_same_v<T, FriendList>) {
          std::vector<FriendInfo> friends;
          for (auto& f : m.friends) friends.push_back(FriendInfo{f.userId, f.online, f.inRoom, f.room});
          notify([&](RoomCallbacks* t) { t->OnFriendListUpdate(friends); });
        } else if constexpr (std::is_same_v<T, Refusal>) {
          // A matchmaking request the server could not take ends like a failure.
          bool matchRequest = m.request == MsgType::CreateRoom || m.request == MsgType::JoinRoom ||
                              m.request == MsgType::JoinRandom || m.request == MsgType::EnterRoom;
          if (matchRequest && state_ == ClientState::Joining) {
            // The refused message type names the operation, so the matching failure notice is
            // sent. EnterRoom follows any of the three, so there pendingOp_ tells which request
            // led to it.
            MatchOp op = m.request == MsgType::CreateRoom ? MatchOp::Create
                         : m.request == MsgType::JoinRandom ? MatchOp::Random
                         : m.request == MsgType::JoinRoom   ? MatchOp::Join
                                                            : pendingOp_;
            state_ = wasInLobby_ && inLobby_ ? ClientState::InLobby : ClientState::ConnectedToMaster;
            notifyOpFailed(op, m.cause, ErrorCodeName(m.cause));
            return;
          }
          std::string what = std::string(MsgTypeName(m.request)) + (m.detail.empty() ? "" : " " + m.detail);
          Debug::LogWarning(std::string("room service: the server refused ") + what + ": " + ErrorCodeName(m.cause));
          notify([&](RoomCallbacks* t) { t->OnRequestRefused(m.cause, what); });
        } else {
          // Chat messages do not come on this connection.
        }
      },
      msg);
}

void RoomClientImpl::handleObjectEvent(const ServerMessage& msg) {
  // Covers all four kinds, so code run by a call, a creation, a removal or a state can ask which
  // client it comes from.
  DeliveringScope scope(&owner_);
  if (auto* m = std::get_if<RpcCall>(&msg)) {
    deliverRpc(*m);
  } else if (auto* m = std::get_if<Instantiated>(&msg)) {
    instantiateRemote(*m);
  } else if (auto* m = std::get_if<Destroyed>(&msg)) {
    if (NetworkView* v = FindView(m->viewId)) wv::Destroy(v->gameObject());
  } else if (auto* m = std::get_if<StateUpdate>(&msg)) {
    applyState(*m);
  }
}

void RoomClientImpl::deliverRpc(const RpcCall& m) {
  NetworkView* view = FindView(m.viewId);
  // The object may already be gone here while a call to it was on its way; the call is dropped
  // with a warning.
  if (!view) {
    Debug::LogWarning("room service: call \"" + m.method + "\" for view " + std::to_string(m.viewId) +
                      ", which does not exist here");
    return;
  }
  MessageInfo info;
  info.sender = playerOrDetached(m.sender);
  info.sentServerTime = m.serverTime;
  info.viewId = m.viewId;
  view->Deliver(m.method, m.args, info);
}

void RoomClientImpl::instantiateRemote(const Instantiated& m) {
  // An id already present is not created twice, so a repeated announcement does no harm.
  if (views_.count(m.viewId) || !Engine::Current()) return;
  std::string err;
  auto tmpl = Assets::Load<Template>(m.templateName, &err);
  if (!tmpl) {
    Debug::LogError("room service: no template \"" + m.templateName + "\" for view " + std::to_string(m.viewId));
    return;
  }
  SceneObject::Instantiate(*tmpl, m.position, m.rotation, nullptr, [&](SceneObject* root) {
    // The same setup as for a local object, but with the id and owner from the message. It is not
    // announced again.
    NetworkView* view = root->GetComponent<NetworkView>();
    if (!view) view = root->AddComponent<NetworkView>();
    view->viewId_ = m.viewId;
    view->ownerActor_ = m.owner;
    view->template_ = m.templateName;
    view->group_ = m.group;
    view->data_ = m.data;
    view->client_ = &owner_;
    views_[m.viewId] = view;
  });
}

void RoomClientImpl::applyState(const StateUpdate& m) {
  NetworkView* view = FindView(m.viewId);
  // The owner's own values rule, so an incoming state does not overwrite a view this client
  // controls.
  if (!view || view->isMine()) return;
  // The 16-bit difference keeps working when the numbers wrap: after 65534, a 2 gives 4 and counts
  // as newer, while 65530 gives -4 and is dropped. The flag lets the first state in whatever its
  // number.
  if (view->haveStateIn_ && static_cast<int16_t>(m.seq - view->stateSeqIn_) <= 0) return;  // older
  view->haveStateIn_ = true;
  view->stateSeqIn_ = m.seq;
  MessageInfo info;
  info.sender = playerOrDetached(m.sender);
  info.sentServerTime = m.serverTime;
  info.viewId = m.viewId;
  StateReader r(m.payload);
  // The payload holds the parts one after another with no marks between them, so they must be read
  // in the order SendStates wrote them. After a failed read the next part would start at the wrong
  // place, so the rest is left out.
  for (auto* sync : view->stateSyncs()) {
    sync->ReadState(r, info);
    if (r.failed()) {
      Debug::LogWarning("room service: a state for view " + std::to_string(m.viewId) + " did not read");
      return;
    }
  }
}

void RoomClientImpl::OnFrame() {
  // A synchronised load switches at the end of the frame that asked for it;
  // if no scene came in by the frame after, the load failed: stop holding.
  if (objectsHeld_ && Time::frameCount() > heldAtFrame_ + 1) {
    Debug::LogWarning("room service: the room's scene did not load; releasing its object events");
    SetObjectEventsHeld(false);
  }
}

}  // namespace wv
