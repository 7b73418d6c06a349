/*
 * Turns room-service messages into packet bytes and back. Encoding writes a type byte taken from
 * the variant index, then std::visit picks the put overload that writes the fields. Decoding
 * checks the packet's size and type byte, builds the matching alternative and lets its get
 * overload read the fields. Each put and get pair forms one wire layout, so both must handle the
 * same fields in the same order. Most get functions carry on after a failed read and leave it to
 * decode to test the Reader at the end and drop the whole message. The put functions apply none of
 * the limits themselves, so an oversized field is only refused by the receiver.
 */
#include "rooms/Protocol.h"

#include <type_traits>

namespace wv::wire {

namespace {

using L = Limits;

// Values in property tables are held to tighter bounds than call arguments: each of the three
// numbers is lower here.
const ValueLimits kPropertyLimits{2, 16, 256};
const ValueLimits kArgumentLimits{4, 64, 1024};

// ---- shared pieces

void put(Writer& w, const PropertyTable& t) {
  w.VarU(t.size());
  for (auto& [k, v] : t) {
    w.Str(k);
    w.Val(v);
  }
}

// Expects an empty table, since a key already in it counts as a duplicate; decodeAt provides that
// by reading into a fresh message. The 2 given to Count equals the two items put writes per entry,
// key and value.
void get(Reader& r, PropertyTable& t, uint32_t maxKeys = L::kMaxProperties) {
  uint32_t n = r.Count("properties", maxKeys, 2);
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    std::string k = r.Str("property key", L::kMaxKey);
    Value v = r.Val("property value", kPropertyLimits);
    // Stops before the key checks, so a key from a failed read is neither judged nor stored.
    if (!r.ok()) return;
    if (k.empty()) return r.Fail("property key", "empty");
    // Without this, a repeated key would reach Set a second time; a sender has to give each key
    // once per table.
    if (t.Has(k)) return r.Fail("property key", "occurs twice");
    t.Set(k, std::move(v));
  }
}

void put(Writer& w, const PlayerWire& p) {
  w.VarI(p.actor);
  w.Str(p.nickName);
  w.Str(p.userId);
  w.VarI(p.playerNumber);
  w.Bool(p.inactive);
  put(w, p.properties);
}

void get(Reader& r, PlayerWire& p) {
  p.actor = static_cast<int>(r.Int("actor", 1, INT32_MAX));
  p.nickName = r.Str("nickname", L::kMaxNickInput);
  p.userId = r.Str("user id", L::kMaxName);
  // -1 has to be accepted because it is the default playerNumber in PlayerWire.
  p.playerNumber = static_cast<int>(r.Int("player number", -1, 255));
  p.inactive = r.Bool("inactive");
  get(r, p.properties);
}

// Actor numbers start at 1. Callers pass allowZero for fields where 0 has a meaning of its own,
// such as the owner of a room object. The INT32_MAX bound keeps the cast to int lossless.
int actor(Reader& r, const char* field, bool allowZero) {
  return static_cast<int>(r.Int(field, allowZero ? 0 : 1, INT32_MAX));
}

int64_t viewId(Reader& r) { return r.Int("view id", 1, INT64_MAX); }

RpcTarget target(Reader& r) {
  uint8_t t = r.U8("target");
  // Relies on MasterClient having the highest value in RpcTarget; a target added after it would be
  // refused here until the bound moves. The cast below still runs after a failure, but decode then
  // discards the message.
  if (t > static_cast<uint8_t>(RpcTarget::MasterClient)) r.Fail("target", "unknown");
  return static_cast<RpcTarget>(t);
}

std::vector<Value> args(Reader& r) {
  uint32_t n = r.Count("arguments", L::kMaxArgs);
  std::vector<Value> out;
  // Runs before r.ok() is tested, so it depends on the limit passed to Count to bound the
  // allocation.
  out.reserve(n);
  for (uint32_t i = 0; i < n && r.ok(); ++i) out.push_back(r.Val("argument", kArgumentLimits));
  return out;
}

void putArgs(Writer& w, const std::vector<Value>& a) {
  w.VarU(a.size());
  for (auto& v : a) w.Val(v);
}

// Copies the bytes into a vector the message owns, so the decoded message does not depend on the
// packet buffer staying alive.
std::vector<uint8_t> bytes(Reader& r, const char* field, uint32_t max) {
  auto s = r.Bytes(field, max);
  return {s.begin(), s.end()};
}

Role role(Reader& r) {
  uint8_t role = r.U8("role");
  // The bounds are the lowest and highest Role values, Lobby (1) and Chat (3), so a zero byte is
  // refused as well.
  if (role < 1 || role > 3) r.Fail("role", "unknown");
  return static_cast<Role>(role);
}

// A room's settings, as CreateRoom asks for them and Joined gives them back.
template <class M>
void putRoomSettings(Writer& w, const M& m) {
  // M only needs members with these names, which is how CreateRoom and Joined share one layout. A
  // change of order here alters both messages and has to be mirrored in getRoomSettings.
  w.Str(m.name);
  w.VarI(m.maxPlayers);
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
  put(w, m.properties);
  w.StrList(m.listedKeys);
  w.StrList(m.expectedUsers);
}
template <class M>
void getRoomSettings(Reader& r, M& m) {
  m.name = r.Str("room name", L::kMaxName);
  m.maxPlayers = static_cast<int>(r.Int("max players", 0, 255));
  m.isOpen = r.Bool("open");
  m.isVisible = r.Bool("visible");
  get(r, m.properties);
  m.listedKeys = r.StrList("listed keys", L::kMaxList, L::kMaxKey);
  m.expectedUsers = r.StrList("expected users", L::kMaxList, L::kMaxName);
}

// A networked object's template and pose, as Instantiate asks and Instantiated tells.
template <class M>
void putSpawn(Writer& w, const M& m) {
  w.Str(m.templateName);
  w.Vec3(m.position);
  w.Quat(m.rotation);
  // group is an int in the structs but a single byte on the wire, so callers must keep it within 0
  // to 255.
  w.U8(static_cast<uint8_t>(m.group));
}
template <class M>
void getSpawn(Reader& r, M& m) {
  m.templateName = r.Str("template", L::kMaxTemplate);
  m.position = r.Vec3("position");
  m.rotation = r.Quat("rotation");
  m.group = r.U8("group");
}

// An object's state, as State sends it and StateUpdate relays it.
template <class M>
void putState(Writer& w, const M& m) {
  w.VarI(m.viewId);
  w.U16(m.seq);
  w.Bytes(m.payload);
}
template <class M>
void getState(Reader& r, M& m) {
  m.viewId = viewId(r);
  m.seq = r.U16("sequence");
  m.payload = bytes(r, "state", L::kMaxState);
}

// Who sent what the server relays, and the server's time when it did.
template <class M>
void putStamp(Writer& w, const M& m) {
  w.VarI(m.sender);
  w.F64(m.serverTime);
}
template <class M>
void getStamp(Reader& r, M& m) {
  // Zero is refused because stamped messages come from an actor. Instantiated, whose owner may be
  // 0, therefore reads its own fields instead of using the stamp.
  m.sender = actor(r, "sender", false);
  m.serverTime = r.F64("server time");
}

// ---- client -> server

void put(Writer& w, const Hello& m) {
  // Copies the constant as it lies in memory: on a little-endian machine the bytes are 57 56 52 4D
  // in hex, the order get expects.
  w.Raw(&kMagic, 4);
  w.U16(m.protocol);
  w.U8(static_cast<uint8_t>(m.role));
  w.Str(m.appVersion);
  w.Str(m.userId);
  w.Str(m.nickName);
  w.Str(m.ticket);
}
void get(Reader& r, Hello& m) {
  uint32_t magic = 0;
  // Builds the number from its lowest byte up: 0x57, then 0x56 << 8, 0x52 << 16 and 0x4D << 24
  // give 0x4D525657. The cast to uint32_t comes before the shift because a promoted int could
  // overflow when shifted by 24.
  for (int i = 0; i < 4; ++i) magic |= static_cast<uint32_t>(r.U8("magic")) << (8 * i);
  // Testing r.ok() first lets a packet that is too short keep its read error instead of being
  // reported as a wrong magic. On a mismatch the remaining fields are not read.
  if (r.ok() && magic != kMagic) return r.Fail("magic", "not a room-service hello");
  // The version is only read here, not compared, so a hello with another version number still
  // decodes and the caller can see which one it was.
  m.protocol = r.U16("protocol");
  m.role = role(r);
  m.appVersion = r.Str("app version", L::kMaxVersion);
  m.userId = r.Str("user id", L::kMaxName);
  m.nickName = r.Str("nickname", L::kMaxNickInput);
  m.ticket = r.Str("ticket", L::kMaxName);
}

void put(Writer& w, const Ping& m) { w.F64(m.clientTime); }
void get(Reader& r, Ping& m) { m.clientTime = r.F64("client time"); }
// Messages without fields consist of the type byte alone. The empty overloads are still needed,
// because std::visit and decodeAt must compile for every alternative; any byte after the type is
// refused as left over.
void put(Writer&, const JoinLobby&) {}
void get(Reader&, JoinLobby&) {}
void put(Writer&, const LeaveLobby&) {}
void get(Reader&, LeaveLobby&) {}

void put(Writer& w, const CreateRoom& m) { putRoomSettings(w, m); }
void get(Reader& r, CreateRoom& m) { getRoomSettings(r, m); }

void put(Writer& w, const JoinRoom& m) { w.Str(m.name); }
void get(Reader& r, JoinRoom& m) { m.name = r.Str("room name", L::kMaxName); }

void put(Writer& w, const JoinRandom& m) {
  put(w, m.filter);
  w.VarI(m.expectedMaxPlayers);
}
void get(Reader& r, JoinRandom& m) {
  get(r, m.filter);
  m.expectedMaxPlayers = static_cast<int>(r.Int("expected max players", 0, 255));
}

void put(Writer& w, const EnterRoom& m) { w.Str(m.ticket); }
void get(Reader& r, EnterRoom& m) { m.ticket = r.Str("ticket", L::kMaxName); }
void put(Writer& w, const LeaveRoom& m) { w.Bool(m.becomeInactive); }
void get(Reader& r, LeaveRoom& m) { m.becomeInactive = r.Bool("become inactive"); }

void put(Writer& w, const SetPlayerProps& m) {
  w.VarI(m.target);
  put(w, m.properties);
}
void get(Reader& r, SetPlayerProps& m) {
  m.target = actor(r, "target", false);
  get(r, m.properties);
}
void put(Writer& w, const SetRoomProps& m) { put(w, m.properties); }
void get(Reader& r, SetRoomProps& m) { get(r, m.properties); }

void put(Writer& w, const AddScore& m) {
  w.VarI(m.target);
  w.VarI(m.delta);
  w.VarI(m.basis);
}
void get(Reader& r, AddScore& m) {
  m.target = actor(r, "target", false);
  // delta and basis are 64-bit in the struct but limited to the 32-bit range here. Their sum
  // therefore cannot overflow int64_t: twice INT32_MAX is only 4294967294. The encoder does not
  // clamp, so a larger value is refused on arrival.
  m.delta = r.Int("delta", INT32_MIN, INT32_MAX);
  m.basis = r.Int("basis", INT32_MIN, INT32_MAX);
}

void put(Writer& w, const SetRoomFlags& m) {
  w.U8(m.mask);
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
}
void get(Reader& r, SetRoomFlags& m) {
  m.mask = r.U8("mask");
  // Bit 1 stands for open and bit 2 for visible, so 1, 2 and 3 are the valid masks; 0 would change
  // nothing and 4 or more contains an unknown bit. Both bools follow whatever the mask says, which
  // keeps the layout fixed.
  if (m.mask == 0 || m.mask > 3) r.Fail("mask", "unknown flags");
  m.isOpen = r.Bool("open");
  m.isVisible = r.Bool("visible");
}

void put(Writer& w, const SetMaster& m) { w.VarI(m.actor); }
void get(Reader& r, SetMaster& m) { m.actor = actor(r, "actor", false); }

void put(Writer& w, const Rpc& m) {
  w.VarI(m.sender);
  w.VarI(m.viewId);
  w.U8(static_cast<uint8_t>(m.target));
  w.Str(m.method);
  putArgs(w, m.args);
}
void get(Reader& r, Rpc& m) {
  m.sender = actor(r, "sender", true);
  m.viewId = viewId(r);
  m.target = target(r);
  m.method = r.Str("method", L::kMaxMethod);
  // Only judged after a good read, so a failed read is not also reported as an empty name.
  if (r.ok() && m.method.empty()) r.Fail("method", "empty");
  m.args = args(r);
}

void put(Writer& w, const Instantiate& m) {
  w.VarI(m.viewId);
  putSpawn(w, m);
  w.Bool(m.roomObject);
  w.Val(m.data);
}
void get(Reader& r, Instantiate& m) {
  m.viewId = viewId(r);
  getSpawn(r, m);
  m.roomObject = r.Bool("room object");
  // Spawn data gets the wider argument limits, not the property limits; Instantiated must use the
  // same ones or relayed data could be refused by clients.
  m.data = r.Val("data", kArgumentLimits);
}

void put(Writer& w, const Destroy& m) { w.VarI(m.viewId); }
void get(Reader& r, Destroy& m) { m.viewId = viewId(r); }

void put(Writer& w, const State& m) { putState(w, m); }
void get(Reader& r, State& m) { getState(r, m); }

void put(Writer& w, const LoadScene& m) { w.Str(m.scene); }
void get(Reader& r, LoadScene& m) {
  m.scene = r.Str("scene", L::kMaxTemplate);
  // A client has to name a scene when it asks for one. Joined and SceneLoad accept an empty scene,
  // so code that handles those must allow for it.
  if (r.ok() && m.scene.empty()) r.Fail("scene", "empty");
}

void put(Writer& w, const RaiseEvent& m) {
  w.U8(m.code);
  w.U8(static_cast<uint8_t>(m.target));
  w.Bool(m.reliable);
  // The payload is carried as opaque bytes; only its length is checked on decoding, against
  // kMaxEvent.
  w.Bytes(m.data);
}
void get(Reader& r, RaiseEvent& m) {
  m.code = r.U8("code");
  m.target = target(r);
  m.reliable = r.Bool("reliable");
  m.data = bytes(r, "event data", L::kMaxEvent);
}

void put(Writer& w, const FindFriends& m) { w.StrList(m.userIds); }
void get(Reader& r, FindFriends& m) { m.userIds = r.StrList("user ids", L::kMaxList, L::kMaxName); }

void put(Writer& w, const ChatSend& m) {
  w.Str(m.to);
  w.Str(m.text);
}
void get(Reader& r, ChatSend& m) {
  m.to = r.Str("to", L::kMaxName);
  m.text = r.Str("text", L::kMaxChat);
}

void put(Writer& w, const ChatStatus& m) {
  w.VarI(m.status);
  w.Str(m.message);
}
void get(Reader& r, ChatStatus& m) {
  m.status = static_cast<int>(r.Int("status", 0, 255));
  m.message = r.Str("status message", L::kMaxChat);
}

void put(Writer& w, const ChatFriends& m) {
  w.Bool(m.add);
  w.StrList(m.userIds);
}
void get(Reader& r, ChatFriends& m) {
  m.add = r.Bool("add");
  m.userIds = r.StrList("user ids", L::kMaxList, L::kMaxName);
}

// ---- server -> client

void put(Writer& w, const Welcome& m) {
  w.U16(m.protocol);
  w.U8(static_cast<uint8_t>(m.role));
  w.F64(m.serverTime);
  w.Str(m.serverId);
  w.Str(m.nickName);
}
void get(Reader& r, Welcome& m) {
  m.protocol = r.U16("protocol");
  m.role = role(r);
  m.serverTime = r.F64("server time");
  m.serverId = r.Str("server id", L::kMaxName);
  m.nickName = r.Str("nickname", L::kMaxNickInput);
}

void put(Writer& w, const Refused& m) {
  w.U8(static_cast<uint8_t>(m.cause));
  w.Str(m.text);
}
void get(Reader& r, Refused& m) {
  uint8_t c = r.U8("cause");
  // Depends on ServerFull being the highest DisconnectCause value; a cause added after it is
  // refused until this bound is moved.
  if (c > static_cast<uint8_t>(DisconnectCause::ServerFull)) r.Fail("cause", "unknown");
  m.cause = static_cast<DisconnectCause>(c);
  m.text = r.Str("text", L::kMaxChat);
}

void put(Writer& w, const Pong& m) {
  w.F64(m.clientTime);
  w.F64(m.serverTime);
}
void get(Reader& r, Pong& m) {
  m.clientTime = r.F64("client time");
  m.serverTime = r.F64("server time");
}
void put(Writer&, const JoinedLobby&) {}
void get(Reader&, JoinedLobby&) {}
void put(Writer&, const LeftLobby&) {}
void get(Reader&, LeftLobby&) {}

void put(Writer& w, const RoomList& m) {
  w.Bool(m.full);
  w.VarU(m.rooms.size());
  for (auto& e : m.rooms) {
    w.Str(e.name);
    w.VarI(e.playerCount);
    w.VarI(e.maxPlayers);
    w.Bool(e.isOpen);
    w.Bool(e.isVisible);
    w.Bool(e.removed);
    put(w, e.properties);
  }
}
void get(Reader& r, RoomList& m) {
  m.full = r.Bool("full");
  // The 7 is the number of fields put writes per room, with the property table counted as one; it
  // needs to follow if a field is added. The packet limit applies too: 256 KiB shared by 4096
  // rooms leaves less than 64 bytes for each on average.
  uint32_t n = r.Count("rooms", L::kMaxRoomsInList, 7);
  m.rooms.resize(n);
  for (auto& e : m.rooms) {
    // Ends the loop at the first fault. The remaining entries keep their defaults, but nobody sees
    // them because decode returns no message.
    if (!r.ok()) break;
    e.name = r.Str("room name", L::kMaxName);
    e.playerCount = static_cast<int>(r.Int("player count", 0, 255));
    e.maxPlayers = static_cast<int>(r.Int("max players", 0, 255));
    e.isOpen = r.Bool("open");
    e.isVisible = r.Bool("visible");
    e.removed = r.Bool("removed");
    get(r, e.properties);
  }
}

MatchOp matchOp(Reader& r) {
  uint8_t op = r.U8("operation");
  // The bounds follow MatchOp, Create (1) to Random (3). SeatTicket and OpFailed share this check,
  // so a new operation needs the bound raised once.
  if (op < 1 || op > 3) r.Fail("operation", "unknown");
  return static_cast<MatchOp>(op);
}

void put(Writer& w, const SeatTicket& m) {
  w.U8(static_cast<uint8_t>(m.op));
  w.Str(m.ticket);
  w.Str(m.address);
  w.Str(m.serverId);
  w.Str(m.roomName);
}
void get(Reader& r, SeatTicket& m) {
  m.op = matchOp(r);
  m.ticket = r.Str("ticket", L::kMaxName);
  m.address = r.Str("address", L::kMaxName);
  m.serverId = r.Str("server id", L::kMaxName);
  m.roomName = r.Str("room name", L::kMaxName);
}

ErrorCode errorCode(Reader& r) {
  uint8_t c = r.U8("code");
  // Stale must stay the highest ErrorCode for this test to hold. OpFailed and Refusal both read
  // their code through here.
  if (c > static_cast<uint8_t>(ErrorCode::Stale)) r.Fail("code", "unknown");
  return static_cast<ErrorCode>(c);
}

void put(Writer& w, const OpFailed& m) {
  w.U8(static_cast<uint8_t>(m.op));
  w.U8(static_cast<uint8_t>(m.code));
  w.Str(m.message);
}
void get(Reader& r, OpFailed& m) {
  m.op = matchOp(r);
  m.code = errorCode(r);
  m.message = r.Str("message", L::kMaxChat);
}

void put(Writer& w, const Joined& m) {
  w.Bool(m.created);
  putRoomSettings(w, m);
  w.VarI(m.masterActor);
  w.VarI(m.localActor);
  w.Str(m.scene);
  w.VarU(m.players.size());
  for (auto& p : m.players) put(w, p);
}
void get(Reader& r, Joined& m) {
  m.created = r.Bool("created");
  getRoomSettings(r, m);
  // The master may be 0, matching the struct's default, while the receiver's own actor on the next
  // line must be a real one, 1 or higher.
  m.masterActor = actor(r, "master", true);
  m.localActor = actor(r, "local actor", false);
  m.scene = r.Str("scene", L::kMaxTemplate);
  // The 6 is the number of fields put writes for a PlayerWire, with its property table counted as
  // one.
  uint32_t n = r.Count("players", L::kMaxPlayers, 6);
  m.players.resize(n);
  for (auto& p : m.players) {
    if (!r.ok()) break;
    get(r, p);
  }
}

void put(Writer&, const Left&) {}
void get(Reader&, Left&) {}
void put(Writer& w, const PlayerEntered& m) { put(w, m.player); }
void get(Reader& r, PlayerEntered& m) { get(r, m.player); }
void put(Writer& w, const PlayerLeft& m) {
  w.VarI(m.actor);
  w.Bool(m.inactive);
}
void get(Reader& r, PlayerLeft& m) {
  m.actor = actor(r, "actor", false);
  m.inactive = r.Bool("inactive");
}
void put(Writer& w, const MasterChanged& m) { w.VarI(m.actor); }
void get(Reader& r, MasterChanged& m) { m.actor = actor(r, "actor", false); }

void put(Writer& w, const PlayerPropsChanged& m) {
  w.VarI(m.target);
  w.VarI(m.writer);
  put(w, m.changed);
}
void get(Reader& r, PlayerPropsChanged& m) {
  m.target = actor(r, "target", false);
  // Unlike the target, the writer may be 0, so receivers must not assume that it names a player in
  // the room.
  m.writer = actor(r, "writer", true);
  get(r, m.changed);
}
void put(Writer& w, const RoomPropsChanged& m) {
  w.VarI(m.writer);
  put(w, m.changed);
}
void get(Reader& r, RoomPropsChanged& m) {
  m.writer = actor(r, "writer", true);
  get(r, m.changed);
}
void put(Writer& w, const RoomFlags& m) {
  w.Bool(m.isOpen);
  w.Bool(m.isVisible);
}
void get(Reader& r, RoomFlags& m) {
  m.isOpen = r.Bool("open");
  m.isVisible = r.Bool("visible");
}

void put(Writer& w, const RpcCall& m) {
  putStamp(w, m);
  w.VarI(m.viewId);
  w.Str(m.method);
  putArgs(w, m.args);
}
void get(Reader& r, RpcCall& m) {
  getStamp(r, m);
  m.viewId = viewId(r);
  m.method = r.Str("method", L::kMaxMethod);
  m.args = args(r);
}

void put(Writer& w, const Instantiated& m) {
  // Writes owner and time by hand because putStamp expects a member called sender, and getStamp
  // would refuse the 0 that marks a room object.
  w.VarI(m.owner);
  w.F64(m.serverTime);
  w.VarI(m.viewId);
  putSpawn(w, m);
  w.Val(m.data);
}
void get(Reader& r, Instantiated& m) {
  m.owner = actor(r, "owner", true);
  m.serverTime = r.F64("server time");
  m.viewId = viewId(r);
  getSpawn(r, m);
  m.data = r.Val("data", kArgumentLimits);
}

void put(Writer& w, const Destroyed& m) { w.VarI(m.viewId); }
void get(Reader& r, Destroyed& m) { m.viewId = viewId(r); }

void put(Writer& w, const StateUpdate& m) {
  // The stamp goes first and the state fields follow exactly as the client's State laid them out;
  // get has to call its two helpers in the same order.
  putStamp(w, m);
  putState(w, m);
}
void get(Reader& r, StateUpdate& m) {
  getStamp(r, m);
  getState(r, m);
}

void put(Writer& w, const SceneLoad& m) { w.Str(m.scene); }
void get(Reader& r, SceneLoad& m) { m.scene = r.Str("scene", L::kMaxTemplate); }

void put(Writer& w, const Event& m) {
  putStamp(w, m);
  w.U8(m.code);
  w.Bytes(m.data);
}
void get(Reader& r, Event& m) {
  getStamp(r, m);
  m.code = r.U8("code");
  m.data = bytes(r, "event data", L::kMaxEvent);
}

void put(Writer& w, const FriendList& m) {
  w.VarU(m.friends.size());
  for (auto& f : m.friends) {
    w.Str(f.userId);
    w.Bool(f.online);
    w.Bool(f.inRoom);
    w.Str(f.room);
  }
}
void get(Reader& r, FriendList& m) {
  // The 4 matches the four fields of a FriendEntry on the wire.
  uint32_t n = r.Count("friends", L::kMaxList, 4);
  m.friends.resize(n);
  for (auto& f : m.friends) {
    if (!r.ok()) break;
    f.userId = r.Str("user id", L::kMaxName);
    f.online = r.Bool("online");
    f.inRoom = r.Bool("in room");
    f.room = r.Str("room", L::kMaxName);
  }
}

void put(Writer& w, const ChatMessage& m) {
  w.Str(m.from);
  w.Str(m.channel);
  w.Str(m.text);
}
void get(Reader& r, ChatMessage& m) {
  m.from = r.Str("from", L::kMaxName);
  m.channel = r.Str("channel", L::kMaxName + 1);
  m.text = r.Str("text", L::kMaxChat);
}

void put(Writer& w, const ChatStatusUpdate& m) {
  w.Str(m.user);
  w.VarI(m.status);
  w.Bool(m.hasMessage);
  // Written even when hasMessage is false, so the layout does not depend on the flag; readers
  // should test the flag and not whether the text is empty.
  w.Str(m.message);
}
void get(Reader& r, ChatStatusUpdate& m) {
  m.user = r.Str("user", L::kMaxName);
  m.status = static_cast<int>(r.Int("status", 0, 255));
  m.hasMessage = r.Bool("has message");
  m.message = r.Str("status message", L::kMaxChat);
}

void put(Writer& w, const Refusal& m) {
  w.U8(static_cast<uint8_t>(m.request));
  w.U8(static_cast<uint8_t>(m.cause));
  w.Str(m.detail);
}
void get(Reader& r, Refusal& m) {
  m.request = static_cast<MsgType>(r.U8("request"));
  m.cause = errorCode(r);
  m.detail = r.Str("detail", L::kMaxChat);
}

// ---- dispatch by variant index

template <class Variant, size_t I = 0>
bool decodeAt(size_t index, Reader& r, Variant& out) {
  // Turns a runtime index into a compile-time type by trying the alternatives in turn: index 2
  // fails at I = 0 and 1, then matches at 2, which is JoinLobby for client messages. The constexpr
  // test ends the recursion past the last alternative. The get overloads sit in the unnamed
  // namespace, so one for a new message must be declared above this template to be found.
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      std::variant_alternative_t<I, Variant> m;
      get(r, m);
      // The message is moved out even if get failed. The returned true only means that the index
      // matched; whether the bytes were good is for r.ok() to tell.
      out = std::move(m);
      return true;
    }
    return decodeAt<Variant, I + 1>(index, r, out);
  } else {
    return false;
  }
}

// Must equal MsgType::Welcome and the 64 used in ServerTypeOf. Client types start at 1 and have to
// stay below it, so the two directions never share a type byte.
constexpr uint8_t kServerBase = 64;

// Refuses bad sizes and unknown types before any field is read. `error` is written only on failure
// and left untouched on success, so callers should go by the returned optional.
template <class Variant>
std::optional<Variant> decode(std::span<const uint8_t> bytes, uint8_t base, uint32_t maxBytes, std::string& error) {
  if (bytes.empty()) {
    error = "empty message";
    return std::nullopt;
  }
  // The limit covers the whole packet, type byte included.
  if (bytes.size() > maxBytes) {
    error = "message of " + std::to_string(bytes.size()) + " bytes is over the limit";
    return std::nullopt;
  }
  uint8_t type = bytes[0];
  // Testing against base first keeps the subtraction from going negative. With base 64 and the 26
  // server messages, types 64 to 89 pass, while 90 gives 26 and is refused.
  if (type < base || static_cast<size_t>(type - base) >= std::variant_size_v<Variant>) {
    error = "unknown message type " + std::to_string(type);
    return std::nullopt;
  }
  Reader r(bytes.subspan(1));
  // Starts out as the variant's first alternative and is replaced by decodeAt; the type check
  // above guarantees that an index matches.
  Variant out;
  decodeAt<Variant>(type - base, r, out);
  // Leftover bytes usually mean that the two sides disagree on the layout. The check is skipped
  // after an earlier fault, so that fault is the one reported.
  if (r.ok() && !r.atEnd()) r.Fail(MsgTypeName(static_cast<MsgType>(type)), "bytes left over");
  if (!r.ok()) {
    error = std::string(MsgTypeName(static_cast<MsgType>(type))) + ": " + r.error();
    return std::nullopt;
  }
  return out;
}

}  // namespace

void EncodeTo(Writer& w, const ClientMessage& m) {
  // The type byte comes from the position in the variant: Hello at index 0 becomes 1, Rpc at index
  // 14 becomes 15. ClientMessage and MsgType must therefore list the messages in the same order,
  // and inserting one in the middle renumbers those after it.
  w.U8(static_cast<uint8_t>(1 + m.index()));
  std::visit([&](const auto& msg) { put(w, msg); }, m);
}

void EncodeTo(Writer& w, const ServerMessage& m) {
  // The same rule for ServerMessage, counted from 64: Welcome is 64 and Refusal, at index 25, is
  // 89.
  w.U8(static_cast<uint8_t>(kServerBase + m.index()));
  std::visit([&](const auto& msg) { put(w, msg); }, m);
}

std::vector<uint8_t> Encode(const ClientMessage& m) {
  Writer w;
  EncodeTo(w, m);
  // The writer is local and about to go away, so its buffer can be moved out instead of copied.
  return std::move(w.bytes());
}

std::vector<uint8_t> Encode(const ServerMessage& m) {
  Writer w;
  EncodeTo(w, m);
  return std::move(w.bytes());
}

std::optional<ClientMessage> DecodeClient(std::span<const uint8_t> bytes, std::string& error) {
  // Base 1 makes a type byte of 0 unknown. Client packets get 16 KiB, against 256 KiB for server
  // packets, which may carry a whole room.
  return decode<ClientMessage>(bytes, 1, Limits::kMaxMessage, error);
}

std::optional<ServerMessage> DecodeServer(std::span<const uint8_t> bytes, std::string& error) {
  return decode<ServerMessage>(bytes, kServerBase, Limits::kMaxServerMessage, error);
}

// Hands out the same limits the decoders use, so a value checked against them before sending is
// judged by the same numbers on arrival.
const ValueLimits& PropertyValueLimits() { return kPropertyLimits; }
const ValueLimits& ArgumentValueLimits() { return kArgumentLimits; }

// There is no default case, so compilers that warn about unhandled enumerators will point out a
// type missing from the list. The names also prefix decode's error texts.
const char* MsgTypeName(MsgType t) {
  switch (t) {
    case MsgType::Hello: return "Hello";
    case MsgType::Ping: return "Ping";
    case MsgType::JoinLobby: return "JoinLobby";
    case MsgType::LeaveLobby: return "LeaveLobby";
    case MsgType::CreateRoom: return "CreateRoom";
    case MsgType::JoinRoom: return "JoinRoom";
    case MsgType::JoinRandom: return "JoinRandom";
    case MsgType::EnterRoom: return "EnterRoom";
    case MsgType::LeaveRoom: return "LeaveRoom";
    case MsgType::SetPlayerProps: return "SetPlayerProps";
    case MsgType::SetRoomProps: return "SetRoomProps";
    case MsgType::AddScore: return "AddScore";
    case MsgType::SetRoomFlags: return "SetRoomFlags";
    case MsgType::SetMaster: return "SetMaster";
    case MsgType::Rpc: return "Rpc";
    case MsgType::Instantiate: return "Instantiate";
    case MsgType::Destroy: return "Destroy";
    case MsgType::State: return "State";
    case MsgType::LoadScene: return "LoadScene";
    case MsgType::RaiseEvent: return "RaiseEvent";
    case MsgType::FindFriends: return "FindFriends";
    case MsgType::ChatSend: return "ChatSend";
    case MsgType::ChatStatus: return "ChatStatus";
    case MsgType::ChatFriends: return "ChatFriends";
    case MsgType::Welcome: return "Welcome";
    case MsgType::Refused: return "Refused";
    case MsgType::Pong: return "Pong";
    case MsgType::JoinedLobby: return "JoinedLobby";
    case MsgType::LeftLobby: return "LeftLobby";
    case MsgType::RoomList: return "RoomList";
    case MsgType::SeatTicket: return "SeatTicket";
    case MsgType::OpFailed: return "OpFailed";
    case MsgType::Joined: return "Joined";
    case MsgType::Left: return "Left";
    case MsgType::PlayerEntered: return "PlayerEntered";
    case MsgType::PlayerLeft: return "PlayerLeft";
    case MsgType::MasterChanged: return "MasterChanged";
    case MsgType::PlayerPropsChanged: return "PlayerPropsChanged";
    case MsgType::RoomPropsChanged: return "RoomPropsChanged";
    case MsgType::RoomFlags: return "RoomFlags";
    case MsgType::RpcCall: return "RpcCall";
    case MsgType::Instantiated: return "Instantiated";
    case MsgType::Destroyed: return "Destroyed";
    case MsgType::StateUpdate: return "StateUpdate";
    case MsgType::SceneLoad: return "SceneLoad";
    case MsgType::Event: return "Event";
    case MsgType::FriendList: return "FriendList";
    case MsgType::ChatMessage: return "ChatMessage";
    case MsgType::ChatStatusUpdate: return "ChatStatusUpdate";
    case MsgType::Refusal: return "Refusal";
  }
  // Reached for a byte that matches no enumerator, such as 30. MsgType has a fixed uint8_t base,
  // so casting such a byte, as PeekType does, is legal and can lead here.
  return "unknown";
}

}  // namespace wv::wire
