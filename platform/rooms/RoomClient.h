#pragma once
// The room service client. One object carries a connection to the service's
// lobby tier ("master": room list, matchmaking, seat tickets) and, while in a
// room, to the game tier that holds it; in offline mode the same interface
// runs a room simulated on the device.
//
// Usage, as the game does it:
//   RoomClient* rooms = RoomClient::Main();        // made by the room service
//   rooms->SetNickName("Ada");                     // capped, markup removed by the server
//   rooms->ConnectUsingSettings();                 // rooms.server: "local" or HOST:PORT
//   ... OnConnectedToMaster: rooms->JoinRandomRoom({{"gameType", 1}}, 4);
//   ... OnJoinRandomFailed:  rooms->CreateRoom("Room 1234", options);
//   ... OnJoinedRoom:        rooms->localPlayer().SetCustomProperties({{"IsPlayerReady", false}});
//
// Requests return false when they could not be sent (wrong state, not
// connected); their outcome arrives later as a notice (RoomCallbacks), never
// from inside the call. Notices are delivered by Service(), which the room
// service runs at the start of each frame on the main thread. Offline,
// notices arrive on the next Service() just as they would from a server.
//
// Authority is the server's: it stamps senders, lets a player write only its
// own keys, "score" only through AddScore, master-only room keys only from the
// master, destroys only from the owner (room objects from the master), and
// refuses unknown keys, wrong types, non-finite numbers, oversize values and
// floods (OnRequestRefused tells the writer; nobody else hears of it).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Value.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "rooms/Room.h"
#include "rooms/RoomCallbacks.h"
#include "rooms/RoomPlayer.h"
#include "rooms/RoomTypes.h"

namespace wv {

class NetworkView;
class SceneObject;
class RoomClientImpl;

struct RoomClientSettings {
  // "local": the game's own in-process server (started on first use);
  // "HOST:PORT": a running wreckvale-roomd's lobby tier.
  std::string server = "local";
  // The chat tier; "" uses the server above.
  std::string chatServer;
  // The game's version; a server serving another version refuses us.
  std::string appVersion = "1";
  // State streams of owned views per second (rooms.stateRate).
  float stateRate = 15;
  // Seconds without an answer before the connection counts as lost.
  float timeoutSeconds = 10;
  // The in-process server's port for "local" (0: any free port); it listens
  // on every interface so players on the local network can join it.
  int localPort = 0;

  // rooms.server, rooms.chatServer, rooms.appVersion, rooms.stateRate,
  // rooms.timeoutSeconds, rooms.localPort from the settings.
  static RoomClientSettings FromSettings();
};

class RoomClient {
 public:
  explicit RoomClient(RoomClientSettings settings = RoomClientSettings::FromSettings());
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // The game's client, made by the room service (InstallRoomService); null
  // when the service is not installed.
  static RoomClient* Main();
  static void SetMain(RoomClient* client);

  RoomClientSettings& settings();

  // ---- identity
  // The nickname others see. The server caps it at 24 characters, removes
  // markup (tags, '<', '>') and control characters, and uses "Player" for an
  // empty one; the local player's record shows the server's version.
  void SetNickName(const std::string& nickName);
  const std::string& nickName() const;
  // The anonymous user id others reach this player by (chat, friends,
  // expected users). The game keeps it in the profile's userId.
  void SetUserId(const std::string& userId);
  const std::string& userId() const;
  // A new random user id (32 hex digits).
  static std::string MakeUserId();

  // When on, a scene the master loads with LoadLevel is loaded by every
  // member, and a member joining later loads the room's scene on joining.
  bool automaticallySyncScene = false;

  // ---- connection
  // Connects to settings().server. False when already connected or
  // connecting, in offline mode, or when "local" could not start.
  bool ConnectUsingSettings();
  bool ConnectToServer(const std::string& hostPort);
  // Leaves any room and closes the connection; OnDisconnected follows
  // (DisconnectByClient). In offline mode it ends the simulated session.
  void Disconnect();
  // Offline mode: only while disconnected. Switching on makes the client
  // ConnectedToMaster at once (OnConnectedToMaster follows on the next
  // Service); matchmaking then makes a local room with the player alone:
  // JoinRandomRoom, CreateRoom and JoinRoom all enter it, nobody else can.
  // Switching off leaves the simulated room and disconnects.
  void SetOfflineMode(bool on);
  bool offlineMode() const;

  ClientState state() const;
  // A server connection is up (or offline mode is on).
  bool isConnected() const;
  // Connected and not in the middle of a transition: ConnectedToMaster,
  // InLobby or Joined.
  bool isConnectedAndReady() const;
  // On the lobby tier rather than in a game room (ConnectedToMaster,
  // JoiningLobby, InLobby).
  bool isConnectedToMaster() const;
  DisconnectCause disconnectCause() const;
  // The address of the lobby tier in use ("" offline or disconnected).
  const std::string& serverAddress() const;
  // The address of the game server holding the current room ("" outside one).
  std::string roomServerAddress() const;

  // ---- room lobby
  bool JoinLobby();
  bool LeaveLobby();
  bool inLobby() const;
  // The lobby's rooms as this client knows them (open, visible, not removed).
  std::vector<RoomInfo> cachedRoomList() const;

  // ---- matchmaking
  // Any open, visible room with a free seat whose lobby-listed properties
  // match `expectedProperties` and, when expectedMaxPlayers > 0, whose size
  // is exactly that. OnJoinRandomFailed(NoMatchFound) when none.
  bool JoinRandomRoom(const PropertyTable& expectedProperties = {}, int expectedMaxPlayers = 0);
  // A new room; "" lets the server name it. Seats are held for the expected
  // users (they alone may take them while the room has no other free seat).
  // OnCreatedRoom and OnJoinedRoom, or OnCreateRoomFailed (RoomNameTaken...).
  bool CreateRoom(const std::string& name, const RoomOptions& options = {},
                  const std::vector<std::string>& expectedUsers = {});
  // OnJoinedRoom or OnJoinRoomFailed (RoomNotFound, RoomFull, RoomClosed).
  bool JoinRoom(const std::string& name);
  // Leaves the room; OnLeftRoom, then (online) OnConnectedToMaster when the
  // lobby tier is ready again. Rooms keep no seat for a player who leaves,
  // so becomeInactive only documents the caller's intent.
  bool LeaveRoom(bool becomeInactive = true);

  // ---- the room
  bool inRoom() const;
  const Room* currentRoom() const;
  RoomPlayer localPlayer() const;
  bool isMasterClient() const;
  RoomPlayer masterClient() const;
  // Members by ascending actor number.
  std::vector<RoomPlayer> playerList() const;
  std::vector<RoomPlayer> playerListOthers() const;
  // The player of `actorNumber` in the room, or a null handle.
  RoomPlayer GetPlayer(int actorNumber) const;
  // Master only: hands the master role to another member.
  bool SetMasterClient(const RoomPlayer& player);
  // The local player's custom properties (see RoomPlayer::SetCustomProperties).
  bool SetLocalPlayerProperties(const PropertyTable& properties);
  // Room custom properties (see Room::SetCustomProperties).
  bool SetRoomProperties(const PropertyTable& properties);
  // Adds to a member's "score" on the server. Every peer may report the same
  // event: the server applies the first add made from the score it last
  // announced and drops the others made from that same value, so a kill seen
  // by four peers adds once. A MakeLocal record is changed at once.
  bool AddScore(const RoomPlayer& player, int delta);

  // ---- scenes
  // The master loads `sceneName` and, with automaticallySyncScene, so does
  // every member; the room's networked objects end with the old scene. A
  // member that is not the master just loads the scene for itself.
  void LoadLevel(const std::string& sceneName);

  // ---- networked objects (need a running engine)
  // Creates content/templates/NAME.json owned by the local player on every
  // member, members joining later included, at `position` and `rotation`.
  // The copy's NetworkView (added when the template has none) knows its owner.
  // Null outside a room or when the template does not exist.
  SceneObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                           int group = 0, const Value& data = {});
  // Master only: an object owned by the room, which the master controls.
  SceneObject* InstantiateRoomObject(const std::string& templateName, Vector3 position, Quaternion rotation,
                                     int group = 0, const Value& data = {});
  // Removes a networked object on every member. Only its owner may (the
  // master for room objects); false otherwise.
  bool Destroy(SceneObject* object);
  bool Destroy(NetworkView* view);
  NetworkView* GetView(int64_t viewId) const;

  // ---- custom events (tools and tests): bytes relayed to `target`.
  bool RaiseEvent(uint8_t code, std::span<const uint8_t> data, RpcTarget target = RpcTarget::Others,
                  bool reliable = true);
  // sender actor, code, data, server time of the relay.
  using EventHandler = std::function<void(int, uint8_t, std::span<const uint8_t>, double)>;
  void SetEventHandler(EventHandler handler);

  // ---- time
  // Seconds on the service's clock, the same on every peer of a server
  // (within the round-trip estimate); offline the device's clock.
  double serverTime() const;
  // The last measured round trip to the server, in milliseconds.
  int roundTripTime() const;

  // ---- friends
  // Asks the lobby tier where these users are; OnFriendListUpdate answers.
  bool FindFriends(const std::vector<std::string>& userIds);

  // ---- notices
  void AddCallbackTarget(RoomCallbacks* target);
  void RemoveCallbackTarget(RoomCallbacks* target);

  // ---- pumping
  // Sends what is queued, takes what arrived and delivers the notices.
  void Service();
  // Holds room events for networked objects (calls, creations, states)
  // until the scene being loaded is in; the room service sets it around
  // scene loads.
  void SetObjectEventsHeld(bool held);
  // Sends the state of owned views that are due (the room service calls it
  // each frame after the game's Update).
  void SendStates(double now);
  // The transport's socket, for tools that wait on many clients (-1: none).
  int nativeSocket() const;
  // Load tools: drops the connection without a word to the server, as a
  // crashed game would; the client is Disconnected afterwards, silently.
  void AbandonConnection();

  struct Traffic {
    uint64_t messagesSent = 0, messagesReceived = 0;
    uint64_t bytesSent = 0, bytesReceived = 0;          // message bytes
    uint64_t stateMessagesSent = 0, stateBytesSent = 0;  // state streams
  };
  const Traffic& traffic() const;

  RoomClientImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<RoomClientImpl> impl_;
};

}  // namespace wv
