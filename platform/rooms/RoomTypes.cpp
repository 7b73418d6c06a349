/*
 * Implements the property table, a list of key and value pairs searched from the front, with the
 * value comparison that decides whether a property changed or matches. Set keeps keys unique, and
 * the other methods build on Find, Set and Erase. Apply treats null as deletion, so one table can
 * carry both writes and removals. The name functions turn the enums into fixed text.
 */
#include "rooms/RoomTypes.h"

#include <cmath>

namespace wv {

// Goes through Set, so a repeated key keeps its first position and takes its last value.
PropertyTable::PropertyTable(std::initializer_list<Entry> entries) {
  for (auto& e : entries) Set(e.first, e.second);
}

// An existing key is overwritten in place, so its position does not change. Null is stored like
// any other value here; only Apply reads it as a deletion.
void PropertyTable::Set(std::string_view key, Value value) {
  for (auto& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::string(key), std::move(value));
}

// The pointer refers to the stored entry, so use it before the table changes: a later Set or Erase
// may leave it dangling.
const Value* PropertyTable::Find(std::string_view key) const {
  for (auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

bool PropertyTable::Erase(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == key) {
      entries_.erase(it);
      return true;
    }
  return false;
}

// The typed getters do not convert between kinds: a missing key or a value of another kind gives
// the fallback, so a number is not read as a bool.
bool PropertyTable::GetBool(std::string_view key, bool fallback) const {
  const Value* v = Find(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

// Integers are returned exactly. Other numbers are cut towards zero, so 7.9 gives 7 and -7.9 gives
// -7; infinity and NaN give the fallback.
int64_t PropertyTable::GetInt(std::string_view key, int64_t fallback) const {
  const Value* v = Find(key);
  if (!v || !v->isNumber()) return fallback;
  if (v->isInt()) return v->asInt();
  double d = v->asNumber();
  return std::isfinite(d) ? static_cast<int64_t>(d) : fallback;
}

double PropertyTable::GetNumber(std::string_view key, double fallback) const {
  const Value* v = Find(key);
  return v && v->isNumber() ? v->asNumber() : fallback;
}

std::string PropertyTable::GetString(std::string_view key, const std::string& fallback) const {
  const Value* v = Find(key);
  return v && v->isString() ? v->asString() : fallback;
}

// Keys that the change does not name are kept. With a=1 and b=2 stored, a change of a=null and c=3
// leaves b=2 and c=3.
void PropertyTable::Apply(const PropertyTable& change) {
  for (auto& [k, v] : change) {
    if (v.isNull()) Erase(k);
    else Set(k, v);
  }
}

// Only the filter's keys are compared; extra keys in this table do not matter, and an empty filter
// matches.
bool PropertyTable::Matches(const PropertyTable& filter) const {
  for (auto& [k, v] : filter) {
    const Value* mine = Find(k);
    if (!mine || !SamePropertyValue(*mine, v)) return false;
  }
  return true;
}

// Compares by meaning and not by storage: integer 3 equals 3.0, also inside arrays and objects.
// Room changes, lobby matching and Matches all depend on this one definition of equality.
bool SamePropertyValue(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Two integers are compared as integers, because large ones such as 2^53 and 2^53 + 1 become
    // the same double.
    if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
    return a.asNumber() == b.asNumber();
  }
  // Must come after the number case, which accepts two different kinds of number.
  if (a.kind() != b.kind()) return false;
  if (a.isArray()) {
    // Arrays are equal only with the same length and order.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SamePropertyValue(a.asArray()[i], b.asArray()[i])) return false;
    return true;
  }
  if (a.isObject()) {
    // With equal sizes, finding each key of a in b is enough; the order of the keys does not
    // matter.
    if (a.size() != b.size()) return false;
    for (auto& [k, v] : a.asObject()) {
      const Value* o = b.find(k);
      if (!o || !SamePropertyValue(v, *o)) return false;
    }
    return true;
  }
  return a == b;
}

// Returns string literals, so the caller must not free them. The switch has no default, which lets
// compilers warn when a new state lacks a name; a value outside the enum gives "?".
const char* ClientStateName(ClientState s) {
  switch (s) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::ConnectingToMaster: return "ConnectingToMaster";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::InLobby: return "InLobby";
    case ClientState::ConnectingToGame: return "ConnectingToGame";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  return "?";
}

const char* DisconnectCauseName(DisconnectCause c) {
  switch (c) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::InvalidAddress: return "InvalidAddress";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::ServerShutdown: return "ServerShutdown";
    case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
    case DisconnectCause::AppVersionMismatch: return "AppVersionMismatch";
    case DisconnectCause::Kicked: return "Kicked";
    case DisconnectCause::UserIdInUse: return "UserIdInUse";
    case DisconnectCause::ServerFull: return "ServerFull";
  }
  return "?";
}

// A new ErrorCode needs a case here, or it is reported as "?".
const char* ErrorCodeName(ErrorCode c) {
  switch (c) {
    case ErrorCode::Ok: return "Ok";
    case ErrorCode::RoomNameTaken: return "RoomNameTaken";
    case ErrorCode::RoomNotFound: return "RoomNotFound";
    case ErrorCode::RoomFull: return "RoomFull";
    case ErrorCode::RoomClosed: return "RoomClosed";
    case ErrorCode::NoMatchFound: return "NoMatchFound";
    case ErrorCode::SeatReserved: return "SeatReserved";
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::NoGameServer: return "NoGameServer";
    case ErrorCode::TicketInvalid: return "TicketInvalid";
    case ErrorCode::NotConnected: return "NotConnected";
    case ErrorCode::AlreadyInRoom: return "AlreadyInRoom";
    case ErrorCode::NotOwner: return "NotOwner";
    case ErrorCode::NotMasterClient: return "NotMasterClient";
    case ErrorCode::UnknownKey: return "UnknownKey";
    case ErrorCode::WrongType: return "WrongType";
    case ErrorCode::TooLarge: return "TooLarge";
    case ErrorCode::Flood: return "Flood";
    case ErrorCode::ForgedSender: return "ForgedSender";
    case ErrorCode::ScoreDirect: return "ScoreDirect";
    case ErrorCode::BadMessage: return "BadMessage";
    case ErrorCode::NotInRoom: return "NotInRoom";
    case ErrorCode::UnknownView: return "UnknownView";
    case ErrorCode::Stale: return "Stale";
  }
  return "?";
}

}  // namespace wv
