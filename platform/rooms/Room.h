#pragma once
// The room the client is in: name, size, open and visible flags, custom
// properties, members by actor number and the master client. Read it through
// RoomClient::currentRoom(); it lives until the room is left.
#include <map>
#include <string>
#include <vector>

#include "rooms/RoomPlayer.h"
#include "rooms/RoomTypes.h"

namespace wv {

class RoomClient;

class Room {
 public:
  const std::string& name() const { return name_; }
  int playerCount() const { return static_cast<int>(players_.size()); }
  int maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return isOpen_; }
  bool isVisible() const { return isVisible_; }
  const PropertyTable& customProperties() const { return properties_; }
  const std::vector<std::string>& propertiesListedInLobby() const { return listedKeys_; }
  // User ids the room holds seats for (CreateRoom's expected users).
  const std::vector<std::string>& expectedUsers() const { return expectedUsers_; }
  int masterClientId() const { return masterActor_; }
  // The scene the master loaded for the room ("" before any).
  const std::string& sceneName() const { return scene_; }

  // Members by actor number (ascending); null handle when absent.
  const std::map<int, RoomPlayer>& players() const { return players_; }
  RoomPlayer GetPlayer(int actorNumber) const;

  // Master-only room keys, checked by the server; the change is announced to
  // every member, the writer too, in the server's order, changed keys only.
  // False when the request could not be sent.
  bool SetCustomProperties(const PropertyTable& properties) const;
  // Master only: closing stops joins, hiding takes the room off the lists.
  bool SetIsOpen(bool open) const;
  bool SetIsVisible(bool visible) const;

 private:
  friend class RoomClient;
  friend class RoomClientImpl;
  RoomClient* client_ = nullptr;
  std::string name_;
  int maxPlayers_ = 0;
  bool isOpen_ = true, isVisible_ = true;
  PropertyTable properties_;
  std::vector<std::string> listedKeys_;
  std::vector<std::string> expectedUsers_;
  int masterActor_ = 0;
  std::string scene_;
  std::map<int, RoomPlayer> players_;
};

}  // namespace wv
