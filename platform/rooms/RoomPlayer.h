#pragma once
// A room player record: nickname, actor number, user id, custom properties,
// the local flag. RoomPlayer is a handle to a record the client keeps for each
// member of its room; copies share the record, so properties read through any
// copy are current. Two handles are equal when they name the same record: a
// player arriving as a remote call's argument is the room's own record for
// that actor, and a record made with MakeLocal (a bot) equals only itself.
#include <memory>
#include <string>

#include "core/Value.h"
#include "rooms/RoomTypes.h"

namespace wv {

class RoomClient;

struct RoomPlayerRecord {
  int actorNumber = 0;
  std::string nickName;
  std::string userId;
  PropertyTable properties;
  int playerNumber = -1;   // the seat the server gave (0..maxPlayers-1), -1 when none
  bool isLocal = false;
  bool isInactive = false;
  bool inRoom = false;     // a member of the client's current room
  RoomClient* client = nullptr;
};

class RoomPlayer {
 public:
  RoomPlayer() = default;
  explicit RoomPlayer(std::shared_ptr<RoomPlayerRecord> record) : rec_(std::move(record)) {}

  // A record outside any room (a bot's): not local, no properties; property
  // writes apply to it at once, with no notice.
  static RoomPlayer MakeLocal(const std::string& nickName, int actorNumber);

  explicit operator bool() const { return rec_ != nullptr; }
  int actorNumber() const { return rec_ ? rec_->actorNumber : 0; }
  const std::string& nickName() const;
  const std::string& userId() const;
  bool isLocal() const { return rec_ && rec_->isLocal; }
  bool isInactive() const { return rec_ && rec_->isInactive; }
  // The room's current master client is this player.
  bool isMasterClient() const;
  // The seat the server gave this player in its room, stable while it stays
  // (0 for the first, the lowest free seat for later ones); -1 outside a room.
  int playerNumber() const { return rec_ ? rec_->playerNumber : -1; }

  const PropertyTable& customProperties() const;
  // Sets custom properties. For a room member the change goes to the server,
  // which lets only the player itself write its keys (another member's write
  // is refused: OnRequestRefused with NotOwner), and is announced to the whole
  // room, the writer too, in the server's order, only the keys whose value
  // changed. For a MakeLocal record the change applies at once, unannounced.
  // False when the request could not be sent (the record's room was left).
  bool SetCustomProperties(const PropertyTable& properties) const;

  bool operator==(const RoomPlayer& o) const { return rec_ == o.rec_; }
  bool operator!=(const RoomPlayer& o) const { return rec_ != o.rec_; }

  // As a remote-call argument or a reflected field: {"$actor": n, "nick": s}.
  // Reading resolves the actor against the client that is delivering the
  // call (or the game's client), giving its record when the actor is in the
  // room and a detached record with that number and nickname otherwise.
  Value ToValue() const;
  static bool FromValue(const Value& v, RoomPlayer& out, std::string& error);

  const std::shared_ptr<RoomPlayerRecord>& record() const { return rec_; }

 private:
  std::shared_ptr<RoomPlayerRecord> rec_;
};

}  // namespace wv
