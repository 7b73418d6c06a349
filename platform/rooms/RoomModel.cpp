/*
 * Holds one room's state and answers requests against it. A create request passes CheckCreate,
 * then the constructor; a joiner passes CanAdmit, then AddMember, which does not check seats
 * again. Later requests name a writer, which is compared with master_, the target actor or the
 * owner encoded in a view id. A refused request returns its cause before the room's state is
 * touched, and an accepted property change reports the keys that differ, so the caller knows what
 * to announce. Snapshot and ListEntry copy the state out for a joiner and for the lobby.
 */
#include "rooms/RoomModel.h"

#include <algorithm>
#include <cmath>

namespace wv {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

// Runs before any room exists, so it is static and takes the rules as an argument. The first
// failing check decides the code, and detail names what failed; on Ok detail is emptied. A
// maxPlayers of 0 passes here, because the constructor turns it into the cap.
ErrorCode RoomModel::CheckCreate(const wire::CreateRoom& o, const PropertyRules& rules, std::string& detail) {
  if (!PropertyRules::IsValidRoomName(o.name)) {
    detail = "room name";
    return ErrorCode::InvalidRequest;
  }
  if (o.maxPlayers < 0 || o.maxPlayers > 255) {
    detail = "max players";
    return ErrorCode::InvalidRequest;
  }
  // The creator is checked as a master would be: SetRoomProperties passes writer == master_ in the
  // first flag. The second flag is true only on this creation path.
  if (ErrorCode e = rules.CheckRoomChange(o.properties, true, true, detail); e != ErrorCode::Ok) return e;
  // A listed key must be a room key the rules know, but it needs no value yet: ListEntry skips
  // listed keys that are unset.
  for (auto& k : o.listedKeys)
    if (!rules.Find(PropertyScope::Room, k)) {
      detail = k;
      return ErrorCode::UnknownKey;
    }
  for (auto& u : o.expectedUsers)
    if (!PropertyRules::IsValidUserId(u)) {
      detail = "expected user";
      return ErrorCode::InvalidRequest;
    }
  detail.clear();
  return ErrorCode::Ok;
}

// Keeps a reference to the rules, so they must outlive the room.
RoomModel::RoomModel(const wire::CreateRoom& o, int cap, const PropertyRules& rules)
    : rules_(rules), name_(o.name), open_(o.isOpen), visible_(o.isVisible), listedKeys_(o.listedKeys),
      expectedUsers_(o.expectedUsers) {
  // With a cap of 8, a request for 0 gives 8, 20 gives 8 and 6 stays 6.
  maxPlayers_ = o.maxPlayers <= 0 ? cap : std::min(o.maxPlayers, cap);
  // Null means "no such key" in a property table, so null options are dropped instead of stored.
  for (auto& [k, v] : o.properties)
    if (!v.isNull()) properties_.Set(k, v);
}

const RoomMember* RoomModel::member(int actor) const {
  auto it = members_.find(actor);
  return it == members_.end() ? nullptr : &it->second;
}

// The order of the checks picks the answer: a closed room refuses even expected users, and a full
// one refuses them too. Only after that does being expected let a user skip the count of held
// seats.
ErrorCode RoomModel::CanAdmit(const std::string& userId, int pendingSeats) const {
  if (!open_) return ErrorCode::RoomClosed;
  int taken = memberCount() + pendingSeats;
  if (taken >= maxPlayers_) return ErrorCode::RoomFull;
  if (!userId.empty() && contains(expectedUsers_, userId)) return ErrorCode::Ok;
  // Seats held for expected users who are not here yet.
  int held = 0;
  for (auto& u : expectedUsers_) {
    bool present = false;
    for (auto& [a, m] : members_)
      if (m.userId == u) present = true;
    if (!present) ++held;
  }
  // With 4 seats, 2 members, 1 pending seat and 1 absent expected user, taken is 3 and held is 1,
  // so a stranger gets SeatReserved while the expected user is let in.
  if (taken + held >= maxPlayers_) return ErrorCode::SeatReserved;
  return ErrorCode::Ok;
}

// Actor numbers only count up, so a leaver's number is not given out again in this room. Player
// numbers are reused: with 0 and 2 in use, the next member gets 1.
int RoomModel::AddMember(const std::string& nickName, const std::string& userId) {
  RoomMember m;
  m.actor = nextActor_++;
  m.nickName = nickName;
  m.userId = userId;
  // The lowest number no member has.
  std::vector<bool> used(static_cast<size_t>(maxPlayers_) + members_.size() + 1, false);
  for (auto& [a, o] : members_)
    if (o.playerNumber >= 0 && static_cast<size_t>(o.playerNumber) < used.size()) used[o.playerNumber] = true;
  m.playerNumber = 0;
  while (used[m.playerNumber]) ++m.playerNumber;
  m.properties.Set("score", Value(0));
  // Must be tested before the emplace below, while an empty map still means this is the first
  // member.
  if (members_.empty()) master_ = m.actor;
  int actor = m.actor;
  members_.emplace(actor, std::move(m));
  return actor;
}

// An unknown actor gives a Removal with removed false and leaves the room as it was. Objects owned
// by 0, the room, stay when a member leaves.
RoomModel::Removal RoomModel::RemoveMember(int actor) {
  Removal r;
  if (!members_.erase(actor)) return r;
  r.removed = true;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->owner == actor) {
      r.destroyedViews.push_back(it->viewId);
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  if (master_ == actor) {
    // The map is ordered by actor, so begin() is the lowest one left: if master 2 leaves 3 and 5
    // behind, 3 takes over. When the last member leaves, master_ and newMaster are both 0.
    master_ = members_.empty() ? 0 : members_.begin()->first;
    r.newMaster = master_;
  }
  return r;
}

// The whole change is checked first, so one refused key means nothing is written. Pass changed in
// empty: whatever it holds is applied to the member.
ErrorCode RoomModel::SetPlayerProperties(int writer, int target, const PropertyTable& change, PropertyTable& changed,
                                         std::string& detail) {
  auto it = members_.find(target);
  if (it == members_.end()) {
    detail = "player " + std::to_string(target);
    return ErrorCode::NotOwner;
  }
  if (ErrorCode e = rules_.CheckPlayerChange(change, writer == target, detail); e != ErrorCode::Ok) return e;
  for (auto& [k, v] : change) {
    const Value* cur = it->second.properties.Find(k);
    // Deleting a key that is absent counts as no change, and so does writing an equal value;
    // neither is reported.
    bool same = v.isNull() ? cur == nullptr : (cur && SamePropertyValue(*cur, v));
    if (!same) changed.Set(k, v);
  }
  it->second.properties.Apply(changed);
  return ErrorCode::Ok;
}

// Works like SetPlayerProperties, on the room's own table; the rules are told whether the writer
// is the master.
ErrorCode RoomModel::SetRoomProperties(int writer, const PropertyTable& change, PropertyTable& changed,
                                       std::string& detail) {
  if (ErrorCode e = rules_.CheckRoomChange(change, writer == master_, false, detail); e != ErrorCode::Ok) return e;
  for (auto& [k, v] : change) {
    const Value* cur = properties_.Find(k);
    bool same = v.isNull() ? cur == nullptr : (cur && SamePropertyValue(*cur, v));
    if (!same) changed.Set(k, v);
  }
  properties_.Apply(changed);
  return ErrorCode::Ok;
}

// basis is the score the writer saw when it made the request. With a current score of 10, delta 5
// and basis 10 give 15, while basis 8 is refused as Stale, so two adds based on the same score
// cannot both count.
ErrorCode RoomModel::AddScore(int writer, int target, int64_t delta, int64_t basis, PropertyTable& changed,
                              std::string& detail) {
  auto it = members_.find(target);
  if (it == members_.end()) {
    detail = "player " + std::to_string(target);
    return ErrorCode::NotOwner;
  }
  // A member may reset its own score: an add taking the score it saw to 0.
  int64_t current = it->second.properties.GetInt("score", 0);
  // This branch comes before the rule and basis checks. A score already at 0 leaves changed
  // without a new entry.
  if (basis + delta == 0 && writer == target) {
    if (current != 0) changed.Set("score", Value(0));
    it->second.properties.Apply(changed);
    return ErrorCode::Ok;
  }
  if (ErrorCode e = rules_.CheckScoreAdd(delta, detail); e != ErrorCode::Ok) return e;
  if (basis != current) {
    detail = "score";
    return ErrorCode::Stale;
  }
  // The stored score is kept within the signed 32-bit range, although the sum is made in 64 bits.
  int64_t next = std::clamp<int64_t>(current + delta, INT32_MIN, INT32_MAX);
  changed.Set("score", Value(next));
  it->second.properties.Apply(changed);
  return ErrorCode::Ok;
}

// Bit 1 of mask selects open and bit 2 selects visible; a flag whose bit is clear keeps its value
// whatever the argument says. changed stays false when the selected flags already have the values
// asked for.
ErrorCode RoomModel::SetFlags(int writer, uint8_t mask, bool open, bool visible, bool& changed) {
  if (writer != master_) return ErrorCode::NotMasterClient;
  changed = false;
  if ((mask & 1) && open_ != open) {
    open_ = open;
    changed = true;
  }
  if ((mask & 2) && visible_ != visible) {
    visible_ = visible;
    changed = true;
  }
  return ErrorCode::Ok;
}

// Handing the role to the current master is Ok with changed false. The target must be a member, so
// master_ cannot point at someone who is not in the room.
ErrorCode RoomModel::SetMaster(int writer, int actor, bool& changed) {
  if (writer != master_) return ErrorCode::NotMasterClient;
  if (!members_.count(actor)) return ErrorCode::InvalidRequest;
  changed = actor != master_;
  master_ = actor;
  return ErrorCode::Ok;
}

const RoomObject* RoomModel::findObject(int64_t viewId) const {
  for (auto& o : objects_)
    if (o.viewId == viewId) return &o;
  return nullptr;
}

// The view id itself proves ownership: 3000007 splits into owner 3 and serial 7, so only actor 3
// may create it. A room object such as 1200 has owner 0 and needs the master. detail is filled
// first so that the early refusals name the view.
ErrorCode RoomModel::AddObject(int writer, const wire::Instantiate& m, double serverTime, std::string& detail) {
  detail = "view " + std::to_string(m.viewId);
  int64_t owner = m.viewId / kViewsPerActor;
  int64_t serial = m.viewId % kViewsPerActor;
  if (m.roomObject) {
    if (writer != master_) return ErrorCode::NotMasterClient;
    if (owner != 0 || serial < kFirstRoomObjectView) return ErrorCode::NotOwner;
  } else if (owner != writer || serial < 1) {
    return ErrorCode::NotOwner;
  }
  if (!PropertyRules::IsValidTemplateName(m.templateName)) {
    detail = "template";
    return ErrorCode::InvalidRequest;
  }
  // View ids are unique in the cache; findObject and RemoveObject rely on it by stopping at the
  // first match.
  if (findObject(m.viewId)) return ErrorCode::InvalidRequest;
  if (objects_.size() >= kMaxObjects) return ErrorCode::TooLarge;
  size_t mine = 0;
  for (auto& o : objects_)
    if (o.owner == static_cast<int>(owner)) ++mine;
  // Room objects are exempt from the limit per member and count only towards kMaxObjects.
  if (owner != 0 && mine >= kMaxObjectsPerMember) return ErrorCode::TooLarge;
  RoomObject o;
  o.viewId = m.viewId;
  o.owner = static_cast<int>(owner);
  o.templateName = m.templateName;
  o.position = m.position;
  o.rotation = m.rotation;
  o.group = m.group;
  o.data = m.data;
  o.serverTime = serverTime;
  objects_.push_back(std::move(o));
  detail.clear();
  return ErrorCode::Ok;
}

// Members remove their own objects and the master removes the room's; being master gives no right
// over another member's object.
ErrorCode RoomModel::RemoveObject(int writer, int64_t viewId, std::string& detail) {
  detail = "view " + std::to_string(viewId);
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it->viewId != viewId) continue;
    if (it->owner == 0 ? writer != master_ : writer != it->owner)
      return it->owner == 0 ? ErrorCode::NotMasterClient : ErrorCode::NotOwner;
    objects_.erase(it);
    detail.clear();
    return ErrorCode::Ok;
  }
  return ErrorCode::UnknownView;
}

// Ownership comes from the id alone, without a search in objects_. View 5 divides to owner 0, so
// only the master may write it; view 3000007 belongs to actor 3.
ErrorCode RoomModel::CheckState(int writer, int64_t viewId, std::string& detail) const {
  detail = "view " + std::to_string(viewId);
  int64_t owner = viewId / kViewsPerActor;
  if (owner == 0) return writer == master_ ? ErrorCode::Ok : ErrorCode::NotMasterClient;
  if (owner != writer) return ErrorCode::NotOwner;
  detail.clear();
  return ErrorCode::Ok;
}

// A sender of 0 makes no claim and passes; any other value must equal the real writer. View ids
// below kFirstRoomObjectView are not looked up, since scene views are not kept in objects_.
ErrorCode RoomModel::CheckRpc(int writer, const wire::Rpc& m, std::string& detail) const {
  if (m.sender != 0 && m.sender != writer) {
    detail = "sender " + std::to_string(m.sender);
    return ErrorCode::ForgedSender;
  }
  // Calls go through views that exist: scene views, or objects in the cache.
  if (m.viewId >= kFirstRoomObjectView && !findObject(m.viewId)) {
    detail = "view " + std::to_string(m.viewId);
    return ErrorCode::UnknownView;
  }
  return ErrorCode::Ok;
}

ErrorCode RoomModel::LoadScene(int writer, const std::string& scene, std::string& detail) {
  if (writer != master_) return ErrorCode::NotMasterClient;
  if (!PropertyRules::IsValidTemplateName(scene)) {
    detail = "scene";
    return ErrorCode::InvalidRequest;
  }
  scene_ = scene;
  // Members' objects go as well as the room's, so their view ids can be used again in the new
  // scene.
  objects_.clear();
  return ErrorCode::Ok;
}

// All leaves the sender out just as Others does; AllViaServer includes it. MasterClient may return
// the sender itself, and returns nobody when there is no master.
std::vector<int> RoomModel::Recipients(int sender, RpcTarget target) const {
  std::vector<int> out;
  switch (target) {
    case RpcTarget::All:
    case RpcTarget::Others:
      for (auto& [a, m] : members_)
        if (a != sender) out.push_back(a);
      break;
    case RpcTarget::AllViaServer:
      for (auto& [a, m] : members_) out.push_back(a);
      break;
    case RpcTarget::MasterClient:
      if (master_) out.push_back(master_);
      break;
  }
  return out;
}

// An unknown actor gives a default PlayerWire, not an error.
wire::PlayerWire RoomModel::MemberWire(int actor) const {
  wire::PlayerWire p;
  if (const RoomMember* m = member(actor)) {
    p.actor = m->actor;
    p.nickName = m->nickName;
    p.userId = m->userId;
    p.playerNumber = m->playerNumber;
    p.properties = m->properties;
  }
  return p;
}

// Players are listed by ascending actor. The object cache is not copied here; it is read through
// objects().
wire::Joined RoomModel::Snapshot(int forActor, bool created) const {
  wire::Joined j;
  j.created = created;
  j.name = name_;
  j.maxPlayers = maxPlayers_;
  j.isOpen = open_;
  j.isVisible = visible_;
  j.properties = properties_;
  j.listedKeys = listedKeys_;
  j.expectedUsers = expectedUsers_;
  j.masterActor = master_;
  j.localActor = forActor;
  j.scene = scene_;
  for (auto& [a, m] : members_) j.players.push_back(MemberWire(a));
  return j;
}

wire::RoomListEntry RoomModel::ListEntry() const {
  wire::RoomListEntry e;
  e.name = name_;
  e.playerCount = memberCount();
  e.maxPlayers = maxPlayers_;
  e.isOpen = open_;
  e.isVisible = visible_;
  // Only listed keys reach the lobby, so other room properties stay out of the row.
  for (auto& k : listedKeys_)
    if (const Value* v = properties_.Find(k)) e.properties.Set(k, *v);
  return e;
}

// CanAdmit runs with no pending seats, so open, full and reserved are judged for this user. A
// filter key that is not listed fails the match even when the room has that property.
bool RoomModel::MatchesRandom(const PropertyTable& filter, int expectedMaxPlayers, const std::string& userId) const {
  if (!visible_ || CanAdmit(userId) != ErrorCode::Ok) return false;
  if (expectedMaxPlayers > 0 && expectedMaxPlayers != maxPlayers_) return false;
  for (auto& [k, v] : filter) {
    if (!contains(listedKeys_, k)) return false;
    const Value* mine = properties_.Find(k);
    if (!mine || !SamePropertyValue(*mine, v)) return false;
  }
  return true;
}

}  // namespace wv
