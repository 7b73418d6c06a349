#pragma once
// Inside RoomClient: the state machine of connections and tiers, the caches
// (room list, room, members), the notices, the networked objects, the clock,
// and the two ways requests travel: over ENet to a server, or to the offline
// simulation, which answers with the same server messages on the next Service.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "rooms/EnetConnection.h"
#include "rooms/NetworkView.h"
#include "rooms/OfflineHost.h"
#include "rooms/Protocol.h"
#include "rooms/RoomClient.h"

namespace wv {

class RoomClientImpl {
 public:
  RoomClientImpl(RoomClient& owner, RoomClientSettings settings);
  ~RoomClientImpl();

  // The client whose messages are being delivered right now (remote-call
  // arguments resolve their players against it).
  static RoomClient* Delivering();

  // ---- requests (RoomClient forwards here)
  bool Connect(const std::string& address);
  void Disconnect();
  void SetOffline(bool on);
  bool JoinLobby();
  bool LeaveLobby();
  bool JoinRandom(const PropertyTable& filter, int expectedMax);
  bool Create(const std::string& name, const RoomOptions& options, const std::vector<std::string>& expected);
  bool Join(const std::string& name);
  bool Leave();
  bool SendPlayerProperties(int target, const PropertyTable& properties);
  bool SendRoomProperties(const PropertyTable& properties);
  bool SendRoomFlags(uint8_t mask, bool open, bool visible);
  bool SendAddScore(const RoomPlayer& player, int delta);
  bool SendSetMaster(int actor);
  bool SendRpc(NetworkView* view, const std::string& method, RpcTarget target, std::vector<Value> args);
  bool SendEvent(uint8_t code, std::span<const uint8_t> data, RpcTarget target, bool reliable);
  bool SendFindFriends(const std::vector<std::string>& ids);
  void LoadLevel(const std::string& scene);
  SceneObject* InstantiateObject(const std::string& tmpl, Vector3 pos, Quaternion rot, int group, const Value& data,
                                 bool roomObject);
  bool DestroyObject(NetworkView* view);
  void SendStates(double now);
  void Service();
  void SetObjectEventsHeld(bool held);
  void Abandon();
  // A message from the server, as it came off the wire (checked, then handled).
  void Receive(std::span<const uint8_t> bytes);
  // Once a frame, before Service: notices a synchronised load that failed.
  void OnFrame();

  // Views register here when they wake (scene views) or are made.
  void RegisterView(NetworkView* view);
  void UnregisterView(NetworkView* view);
  NetworkView* FindView(int64_t id) const;

  double ServerTime() const;
  double LocalTime() const;

  // ---- state read by RoomClient
  RoomClient& owner_;
  RoomClientSettings settings_;
  std::string nick_, userId_;
  ClientState state_ = ClientState::Disconnected;
  DisconnectCause cause_ = DisconnectCause::None;
  bool offline_ = false;
  std::string lobbyAddress_;
  std::unique_ptr<Room> room_;
  RoomPlayer local_;
  bool inLobby_ = false;
  std::map<std::string, RoomInfo> roomCache_;
  std::vector<RoomCallbacks*> targets_;
  RoomClient::Traffic traffic_;
  RoomClient::EventHandler eventHandler_;
  bool objectsHeld_ = false;
  int rttMs_ = 0;

 private:
  enum class Phase { None, Lobby, Game };
  bool send(const wire::ClientMessage& m, bool reliable = true);
  bool openConnection(const std::string& address, wire::Role role, const std::string& ticket);
  void closeConnection();
  void onTransport(const EnetConnection::Event& ev);
  void handle(const wire::ServerMessage& m);
  void handleObjectEvent(const wire::ServerMessage& m);
  void enterDisconnected(DisconnectCause cause);
  void switchServer(const std::string& address, const std::string& ticket);
  void notifyOpFailed(wire::MatchOp op, ErrorCode code, const std::string& message);
  void backToLobbyTier();
  void clearRoom();
  void destroyRoomObjects();
  void instantiateRemote(const wire::Instantiated& m);
  void applyState(const wire::StateUpdate& m);
  void deliverRpc(const wire::RpcCall& m);
  std::shared_ptr<RoomPlayerRecord> makeRecord(const wire::PlayerWire& p);
  RoomPlayer playerOrDetached(int actor) const;
  template <class Fn>
  void notify(Fn&& fn);
  void pingIfDue();
 public:
  uint64_t badMessages() const { return badMessages_; }
  int nativeSocket() const { return conn_ ? conn_->socket() : -1; }
  const std::string& connectionAddress() const { return connAddress_; }

 private:
  int64_t allocateViewId(bool roomObject);

  Phase phase_ = Phase::None;
  std::unique_ptr<EnetConnection> conn_;
  std::string connAddress_;
  wire::Role connRole_ = wire::Role::Lobby;
  std::string connTicket_;
  std::string lobbyServerId_;
  bool dropConn_ = false;       // close after the current Service pass
  bool switching_ = false;      // the lobby connection closes on purpose
  wire::MatchOp pendingOp_ = wire::MatchOp::Join;
  bool wasInLobby_ = false;
  bool returningToLobby_ = false;  // reconnecting to the lobby after a room elsewhere
  std::string switchTo_, switchTicket_;
  uint64_t heldAtFrame_ = 0;
  uint64_t badMessages_ = 0;

  std::unique_ptr<OfflineHost> offlineHost_;
  std::vector<wire::ServerMessage> offlineInbox_;
  std::vector<wire::ServerMessage> held_;

  std::map<int64_t, Ref<NetworkView>> views_;
  int64_t nextViewSerial_ = 1;

  std::chrono::steady_clock::time_point epoch_;
  double clockOffset_ = 0;      // server time - local time
  double bestRtt_ = 1e9;
  double lastPingAt_ = -1e9;
  double rttWindowStart_ = 0;
};

}  // namespace wv
