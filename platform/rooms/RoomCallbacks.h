#pragma once
// Notices of the room service. A listener registers with a client
// (RoomClient::AddCallbackTarget) and overrides what it needs. Every notice
// is delivered on the main thread while the client is serviced (the room
// service does that at the start of each frame), online and offline alike;
// a listener may add or remove listeners, or call the client, from inside.
#include <string>
#include <vector>

#include "core/Component.h"
#include "rooms/RoomPlayer.h"
#include "rooms/RoomTypes.h"

namespace wv {

class RoomClient;

class RoomCallbacks {
 public:
  RoomCallbacks() = default;
  // A copy listens to nothing until it is added to a client itself.
  RoomCallbacks(const RoomCallbacks&) {}
  RoomCallbacks& operator=(const RoomCallbacks&) { return *this; }
  // A listener that goes takes itself off the clients it listens to.
  virtual ~RoomCallbacks();

  // Connection.
  // The transport to a server is up (before the lobby tier is ready).
  virtual void OnConnected() {}
  // The lobby tier is ready for matchmaking: after connecting, after leaving a
  // room, and on the frame after offline mode starts.
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}

  // Room lobby.
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  // Changed rows: the first update after joining the lobby lists every room;
  // later ones only rooms that changed, with removedFromList for those gone.
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}

  // Matchmaking.
  virtual void OnCreatedRoom() {}  // before OnJoinedRoom, for the creator
  virtual void OnCreateRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}

  // In a room.
  virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
  // The player is already out of the room's list when this runs.
  virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
  // Only the keys whose value changed; a removed key is null.
  virtual void OnRoomPropertiesUpdate(const PropertyTable& /*changed*/) {}
  virtual void OnPlayerPropertiesUpdate(const RoomPlayer& /*player*/, const PropertyTable& /*changed*/) {}
  // The server refused one of this client's requests (its authority rules);
  // nobody else heard of the request.
  virtual void OnRequestRefused(ErrorCode /*cause*/, const std::string& /*what*/) {}

  // Friends (RoomClient::FindFriends).
  virtual void OnFriendListUpdate(const std::vector<FriendInfo>& /*friends*/) {}

 private:
  friend class RoomClient;
  std::vector<RoomClient*> listenedTo_;
};

// A component that hears the game's room client while it is enabled.
class RoomCallbacksComponent : public Component, public RoomCallbacks {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace wv
