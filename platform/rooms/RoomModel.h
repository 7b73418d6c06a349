#pragma once
// The authoritative state of one room and the rules of every change to it:
// membership and seats, the master client (the lowest actor number when the
// master leaves), custom properties (PropertyRules), score adds, the open and
// visible flags, networked objects (the cache that late joiners receive), the
// synchronised scene. Pure logic without input or output: the server runs one
// per hosted room and the offline simulation one for its local room, so both
// answer every request the same way.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rooms/PropertyRules.h"
#include "rooms/Protocol.h"
#include "rooms/RoomTypes.h"

namespace wv {

// View ids: actor * kViewsPerActor + n. Actor 0 is the room: 1..999 are views
// placed in scenes, from 1000 on room objects made by the master.
inline constexpr int64_t kViewsPerActor = 1000000;
inline constexpr int64_t kFirstRoomObjectView = 1000;

struct RoomMember {
  int actor = 0;
  std::string nickName, userId;
  int playerNumber = 0;
  PropertyTable properties;
};

struct RoomObject {
  int64_t viewId = 0;
  int owner = 0;  // 0: the room
  std::string templateName;
  Vector3 position;
  Quaternion rotation;
  int group = 0;
  Value data;
  double serverTime = 0;
};

class RoomModel {
 public:
  static constexpr size_t kMaxObjects = 2048;
  static constexpr size_t kMaxObjectsPerMember = 512;

  // A room from CreateRoom's options, already checked (CheckCreate).
  RoomModel(const wire::CreateRoom& options, int maxPlayersCap, const PropertyRules& rules = PropertyRules::Game());

  // Options of a create request: Ok, or why not (name, size, keys).
  static ErrorCode CheckCreate(const wire::CreateRoom& options, const PropertyRules& rules, std::string& detail);

  const std::string& name() const { return name_; }
  int maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return open_; }
  bool isVisible() const { return visible_; }
  const PropertyTable& properties() const { return properties_; }
  const std::vector<std::string>& listedKeys() const { return listedKeys_; }
  const std::vector<std::string>& expectedUsers() const { return expectedUsers_; }
  int master() const { return master_; }
  const std::string& scene() const { return scene_; }
  const std::map<int, RoomMember>& members() const { return members_; }
  const RoomMember* member(int actor) const;
  int memberCount() const { return static_cast<int>(members_.size()); }
  bool empty() const { return members_.empty(); }
  const std::vector<RoomObject>& objects() const { return objects_; }

  // Whether `userId` may take a seat now: Ok, RoomClosed, RoomFull, or
  // SeatReserved when the free seats are held for other expected users.
  // `reservedForOthers` counts seats promised by tickets not yet used.
  ErrorCode CanAdmit(const std::string& userId, int pendingSeats = 0) const;
  // Adds a member (after CanAdmit); returns its actor number. The first
  // member becomes master. Its score starts at 0.
  int AddMember(const std::string& nickName, const std::string& userId);

  struct Removal {
    bool removed = false;
    std::vector<int64_t> destroyedViews;  // the leaver's objects, in creation order
    int newMaster = 0;                     // 0: the master did not change
  };
  Removal RemoveMember(int actor);

  // Requests of member `writer`. Each returns Ok, or the refusal cause with
  // the offending key or view in `detail`. On Ok, `changed` holds only the
  // keys whose value changed (maybe none: nothing is announced then).
  ErrorCode SetPlayerProperties(int writer, int target, const PropertyTable& change, PropertyTable& changed,
                                std::string& detail);
  ErrorCode SetRoomProperties(int writer, const PropertyTable& change, PropertyTable& changed, std::string& detail);
  ErrorCode AddScore(int writer, int target, int64_t delta, int64_t basis, PropertyTable& changed,
                     std::string& detail);
  ErrorCode SetFlags(int writer, uint8_t mask, bool open, bool visible, bool& changed);
  ErrorCode SetMaster(int writer, int actor, bool& changed);
  ErrorCode AddObject(int writer, const wire::Instantiate& m, double serverTime, std::string& detail);
  ErrorCode RemoveObject(int writer, int64_t viewId, std::string& detail);
  // A state or a call through `viewId` from `writer`.
  ErrorCode CheckState(int writer, int64_t viewId, std::string& detail) const;
  ErrorCode CheckRpc(int writer, const wire::Rpc& m, std::string& detail) const;
  // Master: the room moves to `scene`; its objects end with the old one.
  ErrorCode LoadScene(int writer, const std::string& scene, std::string& detail);

  // Who receives a relay from `sender` to `target` (ascending actors).
  std::vector<int> Recipients(int sender, RpcTarget target) const;

  // What a member receives on joining, and the lobby's row.
  wire::Joined Snapshot(int forActor, bool created) const;
  wire::PlayerWire MemberWire(int actor) const;
  wire::RoomListEntry ListEntry() const;
  // Random join: open, visible, a free seat, the listed keys match the filter,
  // and the size is expectedMaxPlayers when that is above 0.
  bool MatchesRandom(const PropertyTable& filter, int expectedMaxPlayers, const std::string& userId) const;

 private:
  const RoomObject* findObject(int64_t viewId) const;
  const PropertyRules& rules_;
  std::string name_;
  int maxPlayers_ = 4;
  bool open_ = true, visible_ = true;
  PropertyTable properties_;
  std::vector<std::string> listedKeys_, expectedUsers_;
  int master_ = 0;
  int nextActor_ = 1;
  std::string scene_;
  std::map<int, RoomMember> members_;
  std::vector<RoomObject> objects_;
};

}  // namespace wv
