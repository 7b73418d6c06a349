#pragma once
// The room service's messages. Each ENet packet holds one message: a type
// byte, then its fields in the order below. Client and server check the
// protocol version in the hello/welcome exchange; everything decoded is
// checked (Wire.h) and a message with bytes left over is refused too.
//
// Channels: 0 reliable and ordered (everything but states), 1 unreliable
// and sequenced (state streams, unreliable events).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/Value.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "rooms/RoomTypes.h"
#include "rooms/Wire.h"

namespace wv::wire {

inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr uint32_t kMagic = 0x4D525657;  // "WVRM"
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
inline constexpr int kChannelCount = 2;

// Sizes the decoders and the server hold to.
struct Limits {
  static constexpr uint32_t kMaxMessage = 16 * 1024;        // one client message
  static constexpr uint32_t kMaxServerMessage = 256 * 1024; // one server message (a room snapshot)
  static constexpr uint32_t kMaxName = 256;       // room names, user ids, tickets (the rules allow less)
  static constexpr uint32_t kMaxNickInput = 256;  // nickname as sent (capped later)
  static constexpr uint32_t kMaxVersion = 32;
  static constexpr uint32_t kMaxTemplate = 128;
  static constexpr uint32_t kMaxMethod = 64;
  static constexpr uint32_t kMaxArgs = 16;
  static constexpr uint32_t kMaxProperties = 32;  // keys in one change
  static constexpr uint32_t kMaxKey = 64;
  static constexpr uint32_t kMaxState = 1024;
  static constexpr uint32_t kMaxEvent = 8 * 1024;
  static constexpr uint32_t kMaxChat = 1024;
  static constexpr uint32_t kMaxList = 64;        // friends, expected users, listed keys
  static constexpr uint32_t kMaxPlayers = 64;     // members in a snapshot
  static constexpr uint32_t kMaxRoomsInList = 4096;
};

enum class Role : uint8_t { Lobby = 1, Game = 2, Chat = 3 };

enum class MsgType : uint8_t {
  // client -> server
  Hello = 1, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandom, EnterRoom, LeaveRoom,
  SetPlayerProps, SetRoomProps, AddScore, SetRoomFlags, SetMaster, Rpc, Instantiate, Destroy, State,
  LoadScene, RaiseEvent, FindFriends, ChatSend, ChatStatus, ChatFriends,
  // server -> client
  Welcome = 64, Refused, Pong, JoinedLobby, LeftLobby, RoomList, SeatTicket, OpFailed, Joined, Left,
  PlayerEntered, PlayerLeft, MasterChanged, PlayerPropsChanged, RoomPropsChanged, RoomFlags, RpcCall,
  Instantiated, Destroyed, StateUpdate, SceneLoad, Event, FriendList, ChatMessage, ChatStatusUpdate,
  Refusal,
};
const char* MsgTypeName(MsgType t);

// Which matchmaking request a ticket or a failure answers.
enum class MatchOp : uint8_t { Create = 1, Join = 2, Random = 3 };

// ---- client -> server
struct Hello {
  uint16_t protocol = kProtocolVersion;
  Role role = Role::Lobby;
  std::string appVersion, userId, nickName, ticket;
};
struct Ping { double clientTime = 0; };
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
  std::string name;
  int maxPlayers = 0;
  bool isOpen = true, isVisible = true;
  PropertyTable properties;
  std::vector<std::string> listedKeys;
  std::vector<std::string> expectedUsers;
};
struct JoinRoom { std::string name; };
struct JoinRandom {
  PropertyTable filter;
  int expectedMaxPlayers = 0;
};
struct EnterRoom { std::string ticket; };
struct LeaveRoom { bool becomeInactive = false; };
struct SetPlayerProps {
  int target = 0;  // actor whose keys are written
  PropertyTable properties;
};
struct SetRoomProps { PropertyTable properties; };
struct AddScore {
  int target = 0;
  int64_t delta = 0;
  int64_t basis = 0;  // the score the adder saw
};
struct SetRoomFlags {
  uint8_t mask = 0;  // 1 open, 2 visible
  bool isOpen = true, isVisible = true;
};
struct SetMaster { int actor = 0; };
struct Rpc {
  int sender = 0;  // 0 or the sender's own actor; the server stamps it
  int64_t viewId = 0;
  RpcTarget target = RpcTarget::All;
  std::string method;
  std::vector<Value> args;
};
struct Instantiate {
  int64_t viewId = 0;
  std::string templateName;
  Vector3 position;
  Quaternion rotation;
  int group = 0;
  bool roomObject = false;
  Value data;
};
struct Destroy { int64_t viewId = 0; };
struct State {
  int64_t viewId = 0;
  uint16_t seq = 0;
  std::vector<uint8_t> payload;
};
struct LoadScene { std::string scene; };
struct RaiseEvent {
  uint8_t code = 0;
  RpcTarget target = RpcTarget::Others;
  bool reliable = true;
  std::vector<uint8_t> data;
};
struct FindFriends { std::vector<std::string> userIds; };
struct ChatSend {
  std::string to;
  std::string text;
};
struct ChatStatus {
  int status = 0;
  std::string message;
};
struct ChatFriends {
  bool add = true;
  std::vector<std::string> userIds;
};

using ClientMessage =
    std::variant<Hello, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandom, EnterRoom, LeaveRoom,
                 SetPlayerProps, SetRoomProps, AddScore, SetRoomFlags, SetMaster, Rpc, Instantiate, Destroy, State,
                 LoadScene, RaiseEvent, FindFriends, ChatSend, ChatStatus, ChatFriends>;

// ---- server -> client
struct Welcome {
  uint16_t protocol = kProtocolVersion;
  Role role = Role::Lobby;
  double serverTime = 0;
  std::string serverId;
  std::string nickName;  // the nickname as the server keeps it
};
struct Refused {
  DisconnectCause cause = DisconnectCause::DisconnectByServer;
  std::string text;
};
struct Pong {
  double clientTime = 0, serverTime = 0;
};
struct JoinedLobby {};
struct LeftLobby {};
struct RoomListEntry {
  std::string name;
  int playerCount = 0, maxPlayers = 0;
  bool isOpen = true, isVisible = true, removed = false;
  PropertyTable properties;
};
struct RoomList {
  bool full = false;  // the whole list (after joining the lobby) or changes
  std::vector<RoomListEntry> rooms;
};
struct SeatTicket {
  MatchOp op = MatchOp::Join;
  std::string ticket;
  std::string address;   // the game server's HOST:PORT
  std::string serverId;  // same as the lobby's: enter on this connection
  std::string roomName;
};
struct OpFailed {
  MatchOp op = MatchOp::Join;
  ErrorCode code = ErrorCode::Ok;
  std::string message;
};
struct PlayerWire {
  int actor = 0;
  std::string nickName, userId;
  int playerNumber = -1;
  bool inactive = false;
  PropertyTable properties;
};
struct Joined {
  bool created = false;
  std::string name;
  int maxPlayers = 0;
  bool isOpen = true, isVisible = true;
  PropertyTable properties;
  std::vector<std::string> listedKeys, expectedUsers;
  int masterActor = 0;
  int localActor = 0;
  std::string scene;
  std::vector<PlayerWire> players;
};
struct Left {};
struct PlayerEntered { PlayerWire player; };
struct PlayerLeft {
  int actor = 0;
  bool inactive = false;
};
struct MasterChanged { int actor = 0; };
struct PlayerPropsChanged {
  int target = 0, writer = 0;
  PropertyTable changed;
};
struct RoomPropsChanged {
  int writer = 0;
  PropertyTable changed;
};
struct RoomFlags {
  bool isOpen = true, isVisible = true;
};
struct RpcCall {
  int sender = 0;
  double serverTime = 0;
  int64_t viewId = 0;
  std::string method;
  std::vector<Value> args;
};
struct Instantiated {
  int owner = 0;  // 0: a room object
  double serverTime = 0;
  int64_t viewId = 0;
  std::string templateName;
  Vector3 position;
  Quaternion rotation;
  int group = 0;
  Value data;
};
struct Destroyed { int64_t viewId = 0; };
struct StateUpdate {
  int sender = 0;
  double serverTime = 0;
  int64_t viewId = 0;
  uint16_t seq = 0;
  std::vector<uint8_t> payload;
};
struct SceneLoad { std::string scene; };
struct Event {
  int sender = 0;
  double serverTime = 0;
  uint8_t code = 0;
  std::vector<uint8_t> data;
};
struct FriendEntry {
  std::string userId;
  bool online = false, inRoom = false;
  std::string room;
};
struct FriendList { std::vector<FriendEntry> friends; };
struct ChatMessage {
  std::string from;
  std::string channel;
  std::string text;
};
struct ChatStatusUpdate {
  std::string user;
  int status = 0;
  bool hasMessage = false;
  std::string message;
};
struct Refusal {
  MsgType request = MsgType::Hello;
  ErrorCode cause = ErrorCode::Ok;
  std::string detail;
};

using ServerMessage =
    std::variant<Welcome, Refused, Pong, JoinedLobby, LeftLobby, RoomList, SeatTicket, OpFailed, Joined, Left,
                 PlayerEntered, PlayerLeft, MasterChanged, PlayerPropsChanged, RoomPropsChanged, RoomFlags, RpcCall,
                 Instantiated, Destroyed, StateUpdate, SceneLoad, Event, FriendList, ChatMessage, ChatStatusUpdate,
                 Refusal>;

// The type byte of a message struct.
template <class T, class V, size_t I = 0>
constexpr size_t VariantIndexOf() {
  if constexpr (I >= std::variant_size_v<V>) return I;
  else if constexpr (std::is_same_v<std::variant_alternative_t<I, V>, T>) return I;
  else return VariantIndexOf<T, V, I + 1>();
}
template <class T>
constexpr MsgType ClientTypeOf() {
  return static_cast<MsgType>(1 + VariantIndexOf<T, ClientMessage>());
}
template <class T>
constexpr MsgType ServerTypeOf() {
  return static_cast<MsgType>(64 + VariantIndexOf<T, ServerMessage>());
}

// Encoding: one message into its packet bytes.
std::vector<uint8_t> Encode(const ClientMessage& m);
std::vector<uint8_t> Encode(const ServerMessage& m);
void EncodeTo(Writer& w, const ClientMessage& m);
void EncodeTo(Writer& w, const ServerMessage& m);

// Decoding: the message, or nothing with `error` naming the fault.
std::optional<ClientMessage> DecodeClient(std::span<const uint8_t> bytes, std::string& error);
std::optional<ServerMessage> DecodeServer(std::span<const uint8_t> bytes, std::string& error);

// The type byte of an encoded message (Hello when empty).
inline MsgType PeekType(std::span<const uint8_t> bytes) {
  return bytes.empty() ? MsgType::Hello : static_cast<MsgType>(bytes[0]);
}

// Limits of Values in properties and call arguments.
const ValueLimits& PropertyValueLimits();
const ValueLimits& ArgumentValueLimits();

}  // namespace wv::wire
