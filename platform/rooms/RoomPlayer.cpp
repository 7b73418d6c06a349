/*
 * Implements the player handle on top of a shared record. A null handle reads as empty values, a
 * detached record is changed in place, and a member's record sends its property writes through its
 * client. FromValue turns a wire value back into the room's own record where it can, which keeps
 * handle equality working.
 */
#include "rooms/RoomPlayer.h"

#include "rooms/RoomClient.h"
#include "rooms/RoomClientImpl.h"

namespace wv {

namespace {
// The accessors return references, so a null handle needs objects that outlive the call.
const std::string kEmpty;
const PropertyTable kNoProperties;
}  // namespace

RoomPlayer RoomPlayer::MakeLocal(const std::string& nickName, int actorNumber) {
  auto rec = std::make_shared<RoomPlayerRecord>();
  rec->nickName = nickName;
  rec->actorNumber = actorNumber;
  return RoomPlayer(rec);
}

const std::string& RoomPlayer::nickName() const { return rec_ ? rec_->nickName : kEmpty; }
const std::string& RoomPlayer::userId() const { return rec_ ? rec_->userId : kEmpty; }
const PropertyTable& RoomPlayer::customProperties() const { return rec_ ? rec_->properties : kNoProperties; }

bool RoomPlayer::isMasterClient() const {
  if (!rec_ || !rec_->inRoom || !rec_->client) return false;
  const Room* room = rec_->client->currentRoom();
  return room && room->masterClientId() == rec_->actorNumber;
}

bool RoomPlayer::SetCustomProperties(const PropertyTable& properties) const {
  if (!rec_) return false;
  // Three cases: no client means a detached record, written directly; a client without a room
  // means refusal; a member's write is sent, and this record is not changed here.
  if (!rec_->inRoom || !rec_->client) {
    if (rec_->client) return false;  // a member record after its room ended
    rec_->properties.Apply(properties);
    return true;
  }
  return rec_->client->impl().SendPlayerProperties(rec_->actorNumber, properties);
}

Value RoomPlayer::ToValue() const {
  Value v = Value::MakeObject();
  v["$actor"] = Value(static_cast<int64_t>(actorNumber()));
  v["nick"] = Value(nickName());
  return v;
}

bool RoomPlayer::FromValue(const Value& v, RoomPlayer& out, std::string& error) {
  if (v.isNull()) {
    out = RoomPlayer();
    return true;
  }
  const Value* a = v.isObject() ? v.find("$actor") : nullptr;
  if (!a || !a->isInt()) {
    error = "expected a room player ({\"$actor\": n})";
    return false;
  }
  int actor = static_cast<int>(a->asInt());
  // The client now delivering a call comes first, because actor numbers only have meaning within
  // one client's room.
  RoomClient* client = RoomClientImpl::Delivering();
  if (!client) client = RoomClient::Main();
  if (client) {
    RoomPlayer p = client->GetPlayer(actor);
    if (p) {
      out = p;
      return true;
    }
  }
  out = MakeLocal(v.getString("nick"), actor);
  return true;
}

}  // namespace wv
