#pragma once
// Plain types of the room service shared by the client, the offline simulation
// and the server: property tables, room options and listings, connection
// states and causes, failure codes, call targets and friend look-ups.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Value.h"

namespace wv {

// Custom properties of a room or a player: keys in the order they were first
// set, values of the kinds a Value holds (bool, whole number, number, text;
// lists and tables are carried but no key of the game uses them). Setting a
// key to null removes it.
class PropertyTable {
 public:
  using Entry = std::pair<std::string, Value>;

  PropertyTable() = default;
  PropertyTable(std::initializer_list<Entry> entries);

  // Sets or replaces a key; a null value is kept as null (in a change it
  // means "removed"; Apply drops such keys).
  void Set(std::string_view key, Value value);
  const Value* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  bool Erase(std::string_view key);
  void Clear() { entries_.clear(); }

  // Typed reads: the fallback when the key is absent or of another kind.
  bool GetBool(std::string_view key, bool fallback = false) const;
  int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
  double GetNumber(std::string_view key, double fallback = 0) const;
  std::string GetString(std::string_view key, const std::string& fallback = "") const;

  // Applies a change: set keys are replaced or added, null keys removed.
  void Apply(const PropertyTable& change);
  // True when every key of `filter` is here with an equal value (numbers
  // compare by value, so 1 matches 1.0).
  bool Matches(const PropertyTable& filter) const;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool operator==(const PropertyTable& o) const { return entries_ == o.entries_; }

 private:
  std::vector<Entry> entries_;
};

// Two values are the same property value: equal kinds and contents, with
// whole numbers and numbers compared by value.
bool SamePropertyValue(const Value& a, const Value& b);

// How a room is made (CreateRoom). maxPlayers 0 takes the server's cap.
struct RoomOptions {
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  PropertyTable customRoomProperties;
  // Keys of customRoomProperties that the room list shows and the random
  // join's filter matches against.
  std::vector<std::string> customRoomPropertiesForLobby;
};

// One row of the lobby's room list. A row with removedFromList set says the
// room left the list (closed, hidden, full-and-gone or ended).
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool removedFromList = false;
  PropertyTable customProperties;  // the lobby-listed keys only
};

// A friend's whereabouts, as the friend look-up answers.
struct FriendInfo {
  std::string userId;
  bool isOnline = false;
  bool isInRoom = false;
  std::string room;  // the room's name while isInRoom
};

// Where the client is. The lobby tier is the "master" server: room list,
// matchmaking and seat tickets; the game tier holds rooms.
enum class ClientState {
  Disconnected,
  ConnectingToMaster,   // transport or hello under way to the lobby tier
  ConnectedToMaster,    // ready for matchmaking (also right after offline mode starts)
  JoiningLobby,
  InLobby,              // receiving room-list updates
  ConnectingToGame,     // holding a seat ticket, on the way to the room's game server
  Joining,              // the room is being entered
  Joined,               // in a room
  Leaving,              // leaving the room (back to the lobby tier afterwards)
  Disconnecting,
};
const char* ClientStateName(ClientState s);

// Why the client is disconnected (the disconnected notice carries it).
enum class DisconnectCause {
  None,
  DisconnectByClient,      // Disconnect() was called
  ExceptionOnConnect,      // the server could not be reached
  InvalidAddress,          // the server address did not parse or resolve
  ServerTimeout,           // the server stopped answering
  DisconnectByServer,      // the server closed the connection
  ServerShutdown,          // the server is draining for a restart
  ProtocolMismatch,        // the server speaks another protocol version
  AppVersionMismatch,      // the server serves another game version
  Kicked,                  // repeated refused requests: the server dropped us
  UserIdInUse,             // another live connection holds this user id
  ServerFull,
};
const char* DisconnectCauseName(DisconnectCause c);

// Failure codes of create, join and random join, and the causes of refused
// requests. The numbers travel on the wire.
enum class ErrorCode : uint8_t {
  Ok = 0,
  RoomNameTaken = 1,      // create: a room of that name exists
  RoomNotFound = 2,       // join by name: no such room
  RoomFull = 3,
  RoomClosed = 4,
  NoMatchFound = 5,       // random join: no open room fits the filter
  SeatReserved = 6,       // the free seats are held for expected users
  InvalidRequest = 7,     // bad name or options
  NoGameServer = 8,       // no game server is alive to hold the room
  TicketInvalid = 9,      // the game server did not know the seat ticket
  NotConnected = 10,      // the client could not send the request
  AlreadyInRoom = 11,
  // Refusals of requests inside a room (the writer hears them, nobody else).
  NotOwner = 32,          // another player's keys, objects or views
  NotMasterClient = 33,   // a master-only key or action by another player
  UnknownKey = 34,
  WrongType = 35,         // wrong kind, a number out of range or not finite
  TooLarge = 36,          // an oversize string, table or message
  Flood = 37,             // too many requests in a short time
  ForgedSender = 38,      // a message naming another sender
  ScoreDirect = 39,       // "score" written instead of added
  BadMessage = 40,        // the message did not decode
  NotInRoom = 41,
  UnknownView = 42,
  Stale = 43,             // a score add made from an outdated value (someone else's add won)
};
const char* ErrorCodeName(ErrorCode c);

// Who runs a remote call. All: the sender at once, the others through the
// server. Others: everybody but the sender. AllViaServer: everybody, the
// sender included, in the order the server relays. MasterClient: the master.
enum class RpcTarget : uint8_t { All = 0, Others = 1, AllViaServer = 2, MasterClient = 3 };

// Chat presence values (SetOnlineStatus); 2 is online.
namespace ChatUserStatus {
inline constexpr int Offline = 0;
inline constexpr int Invisible = 1;
inline constexpr int Online = 2;
inline constexpr int Away = 3;
inline constexpr int Playing = 4;
}  // namespace ChatUserStatus

}  // namespace wv
