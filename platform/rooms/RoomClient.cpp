/*
 * Forwards the public calls to a RoomClientImpl, which holds the state and does the network work;
 * the getters mostly read its fields directly. Queries about the room give a null handle, an empty
 * list or false when there is no room, so callers need no check of their own. Listener
 * registration is stored on both sides, in the client's targets_ and in the listener's
 * listenedTo_, so whichever is destroyed first can unhook itself from the other.
 */
#include "rooms/RoomClient.h"

#include <random>

#include "core/Settings.h"
#include "rooms/NetworkView.h"
#include "rooms/RoomClientImpl.h"

namespace wv {

namespace {
// A plain pointer that owns nothing; the destructor resets it if it still names the client being
// destroyed.
RoomClient* g_main = nullptr;
}  // namespace

// The struct's own defaults serve as fallbacks, so a key that is not set leaves its field as
// declared in the header.
RoomClientSettings RoomClientSettings::FromSettings() {
  RoomClientSettings s;
  s.server = Settings::GetString("rooms.server", s.server);
  s.chatServer = Settings::GetString("rooms.chatServer", s.chatServer);
  s.appVersion = Settings::GetString("rooms.appVersion", s.appVersion);
  s.stateRate = Settings::GetFloat("rooms.stateRate", s.stateRate);
  s.timeoutSeconds = Settings::GetFloat("rooms.timeoutSeconds", s.timeoutSeconds);
  s.localPort = Settings::GetInt("rooms.localPort", s.localPort);
  return s;
}

RoomClient::RoomClient(RoomClientSettings settings)
    : impl_(std::make_unique<RoomClientImpl>(*this, std::move(settings))) {}

// Disconnect runs while the listeners are still registered, so an offline room can still report
// OnLeftRoom and OnDisconnected. Afterwards the client is erased from each listener's list;
// otherwise a listener destroyed later would call RemoveCallbackTarget on a dead client.
RoomClient::~RoomClient() {
  if (g_main == this) g_main = nullptr;
  impl_->Disconnect();
  for (RoomCallbacks* t : impl_->targets_) std::erase(t->listenedTo_, this);
  impl_->targets_.clear();
}

RoomClient* RoomClient::Main() { return g_main; }
void RoomClient::SetMain(RoomClient* client) { g_main = client; }

RoomClientSettings& RoomClient::settings() { return impl_->settings_; }

// The name as given is kept for the next Hello. In a room the record is left alone, because there
// it shows the name the server announced to the members.
void RoomClient::SetNickName(const std::string& nickName) {
  impl_->nick_ = nickName;
  if (!impl_->room_) impl_->local_.record()->nickName = nickName;
}
const std::string& RoomClient::nickName() const { return impl_->nick_; }
void RoomClient::SetUserId(const std::string& userId) {
  impl_->userId_ = userId;
  impl_->local_.record()->userId = userId;
}
const std::string& RoomClient::userId() const { return impl_->userId_; }

// Four 32-bit values give eight digits each, lowest four bits first: 0x1234ABCD is written as
// "dcba4321".
std::string RoomClient::MakeUserId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = rd();
    for (int k = 0; k < 8; ++k) id.push_back(hex[(v >> (4 * k)) & 15]);
  }
  return id;
}

bool RoomClient::ConnectUsingSettings() { return impl_->Connect(impl_->settings_.server); }
bool RoomClient::ConnectToServer(const std::string& hostPort) { return impl_->Connect(hostPort); }
void RoomClient::Disconnect() { impl_->Disconnect(); }
void RoomClient::SetOfflineMode(bool on) { impl_->SetOffline(on); }
bool RoomClient::offlineMode() const { return impl_->offline_; }

ClientState RoomClient::state() const { return impl_->state_; }
// Only two states count as not connected, so this is still true while Leaving or Disconnecting;
// ask isConnectedAndReady before making a matchmaking request.
bool RoomClient::isConnected() const {
  auto s = impl_->state_;
  return s != ClientState::Disconnected && s != ClientState::ConnectingToMaster;
}
bool RoomClient::isConnectedAndReady() const {
  auto s = impl_->state_;
  return s == ClientState::ConnectedToMaster || s == ClientState::InLobby || s == ClientState::Joined;
}
bool RoomClient::isConnectedToMaster() const {
  auto s = impl_->state_;
  return s == ClientState::ConnectedToMaster || s == ClientState::JoiningLobby || s == ClientState::InLobby;
}
DisconnectCause RoomClient::disconnectCause() const { return impl_->cause_; }
const std::string& RoomClient::serverAddress() const { return impl_->lobbyAddress_; }
std::string RoomClient::roomServerAddress() const { return impl_->room_ ? impl_->connectionAddress() : std::string(); }

bool RoomClient::JoinLobby() { return impl_->JoinLobby(); }
bool RoomClient::LeaveLobby() { return impl_->LeaveLobby(); }
bool RoomClient::inLobby() const { return impl_->inLobby_; }
// Returns copies. The list is empty outside the lobby, because the cache is cleared when the lobby
// is left or a seat ticket arrives.
std::vector<RoomInfo> RoomClient::cachedRoomList() const {
  std::vector<RoomInfo> out;
  for (auto& [n, r] : impl_->roomCache_) out.push_back(r);
  return out;
}

bool RoomClient::JoinRandomRoom(const PropertyTable& expected, int expectedMaxPlayers) {
  return impl_->JoinRandom(expected, expectedMaxPlayers);
}
bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options,
                            const std::vector<std::string>& expectedUsers) {
  return impl_->Create(name, options, expectedUsers);
}
bool RoomClient::JoinRoom(const std::string& name) { return impl_->Join(name); }
bool RoomClient::LeaveRoom(bool) { return impl_->Leave(); }

bool RoomClient::inRoom() const { return impl_->room_ != nullptr; }
const Room* RoomClient::currentRoom() const { return impl_->room_.get(); }
RoomPlayer RoomClient::localPlayer() const { return impl_->local_; }
// Offline without a room the player already counts as master, as nobody else could be, until the
// simulated session is disconnected. Once a room exists the actor numbers decide, offline too.
bool RoomClient::isMasterClient() const {
  if (impl_->offline_ && !impl_->room_) return impl_->state_ != ClientState::Disconnected;
  return impl_->room_ && impl_->room_->masterClientId() == impl_->local_.actorNumber();
}
RoomPlayer RoomClient::masterClient() const {
  return impl_->room_ ? impl_->room_->GetPlayer(impl_->room_->masterClientId()) : RoomPlayer();
}
std::vector<RoomPlayer> RoomClient::playerList() const {
  std::vector<RoomPlayer> out;
  if (impl_->room_)
    for (auto& [a, p] : impl_->room_->players()) out.push_back(p);
  return out;
}
std::vector<RoomPlayer> RoomClient::playerListOthers() const {
  std::vector<RoomPlayer> out;
  if (impl_->room_)
    for (auto& [a, p] : impl_->room_->players())
      if (!p.isLocal()) out.push_back(p);
  return out;
}
RoomPlayer RoomClient::GetPlayer(int actorNumber) const {
  return impl_->room_ ? impl_->room_->GetPlayer(actorNumber) : RoomPlayer();
}
// Only a null handle is stopped here; whether the caller may do this, and for whom, is left to the
// server.
bool RoomClient::SetMasterClient(const RoomPlayer& player) {
  return player && impl_->SendSetMaster(player.actorNumber());
}
bool RoomClient::SetLocalPlayerProperties(const PropertyTable& properties) {
  return impl_->local_.SetCustomProperties(properties);
}
bool RoomClient::SetRoomProperties(const PropertyTable& properties) { return impl_->SendRoomProperties(properties); }
bool RoomClient::AddScore(const RoomPlayer& player, int delta) { return impl_->SendAddScore(player, delta); }

void RoomClient::LoadLevel(const std::string& sceneName) { impl_->LoadLevel(sceneName); }

SceneObject* RoomClient::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation, int group,
                                     const Value& data) {
  return impl_->InstantiateObject(templateName, position, rotation, group, data, false);
}
SceneObject* RoomClient::InstantiateRoomObject(const std::string& templateName, Vector3 position, Quaternion rotation,
                                               int group, const Value& data) {
  return impl_->InstantiateObject(templateName, position, rotation, group, data, true);
}
// An object without a NetworkView gives a null view, which DestroyObject answers with false, so a
// purely local object is not removed by this call.
bool RoomClient::Destroy(SceneObject* object) {
  return object && impl_->DestroyObject(object->GetComponent<NetworkView>());
}
bool RoomClient::Destroy(NetworkView* view) { return impl_->DestroyObject(view); }
NetworkView* RoomClient::GetView(int64_t viewId) const { return impl_->FindView(viewId); }

bool RoomClient::RaiseEvent(uint8_t code, std::span<const uint8_t> data, RpcTarget target, bool reliable) {
  return impl_->SendEvent(code, data, target, reliable);
}
void RoomClient::SetEventHandler(EventHandler handler) { impl_->eventHandler_ = std::move(handler); }

double RoomClient::serverTime() const { return impl_->ServerTime(); }
int RoomClient::roundTripTime() const { return impl_->rttMs_; }

bool RoomClient::FindFriends(const std::vector<std::string>& userIds) { return impl_->SendFindFriends(userIds); }

// Adding the same listener twice has no effect, so it gets each notice once. Both lists must
// change together, since the two destructors rely on them to find each other.
void RoomClient::AddCallbackTarget(RoomCallbacks* target) {
  if (!target) return;
  for (auto* t : impl_->targets_)
    if (t == target) return;
  impl_->targets_.push_back(target);
  target->listenedTo_.push_back(this);
}
// Removing a listener that was not added does nothing. It is allowed from inside a notice: notify
// checks targets_ again before each call, so a removed listener is skipped at once.
void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) {
  if (!target) return;
  std::erase(impl_->targets_, target);
  std::erase(target->listenedTo_, this);
}

void RoomClient::Service() { impl_->Service(); }
void RoomClient::SetObjectEventsHeld(bool held) { impl_->SetObjectEventsHeld(held); }
void RoomClient::SendStates(double now) { impl_->SendStates(now); }
int RoomClient::nativeSocket() const { return impl_->nativeSocket(); }
void RoomClient::AbandonConnection() { impl_->Abandon(); }
const RoomClient::Traffic& RoomClient::traffic() const { return impl_->traffic_; }

}  // namespace wv
