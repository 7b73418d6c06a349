#pragma once
// The room directory: what lobby processes know of the rooms that game
// processes hold, and where users are. One process without Redis keeps it in
// memory (LocalDirectory); several share it in Redis (RedisDirectory), with
// each server's entry expiring unless its heartbeat renews it, so a dead
// server's rooms drop out of every listing within a second.
//
// Seats: a lobby reserves a seat in a room (checking size, the open flag and
// the seats held for expected users) and hands the client a ticket naming the
// room and the game server. The game server redeems the ticket (once) and
// admits only its holder; a ticket not used in time lapses with its seat.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rooms/Protocol.h"
#include "rooms/RoomTypes.h"

namespace wv {

struct DirectoryRoom {
  std::string name, serverId, address;
  int players = 0, maxPlayers = 0;
  int reserved = 0;  // seats held by unused tickets
  bool isOpen = true, isVisible = true;
  PropertyTable listed;
  std::vector<std::string> expectedUsers;
  std::vector<std::string> memberUsers;  // user ids of the members (for expected-seat checks)
};

struct GameServerInfo {
  std::string id, address;
  int players = 0, rooms = 0;
};

struct Ticket {
  std::string id;
  std::string userId;
  std::string roomName;
  std::string serverId;
  wire::MatchOp op = wire::MatchOp::Join;
  wire::CreateRoom create;  // op Create: the room to make
};

// A chat item crossing servers: a private message or a status change.
struct ChatRelay {
  bool isStatus = false;
  std::string toUser;     // private messages
  wire::ChatMessage message;
  wire::ChatStatusUpdate status;
};

class Directory {
 public:
  static constexpr double kTicketSeconds = 15;

  virtual ~Directory() = default;
  // Several processes share it.
  virtual bool shared() const = 0;

  // ---- this server
  // Announces (and renews) this server: roles, address, load.
  virtual void Heartbeat(const GameServerInfo& self, bool game, bool lobby, bool chat) = 0;
  // This server is leaving: its entry and its rooms go at once.
  virtual void Withdraw(const std::string& serverId) = 0;

  // ---- game tier
  virtual void PublishRoom(const DirectoryRoom& room) = 0;
  virtual void RemoveRoom(const std::string& serverId, const std::string& name) = 0;
  // Takes a ticket (once); false when it does not exist, has lapsed or was
  // made for another server.
  virtual bool RedeemTicket(const std::string& id, const std::string& serverId, Ticket& out) = 0;

  // ---- lobby tier
  // Rooms of live servers.
  virtual std::vector<DirectoryRoom> ListRooms() = 0;
  virtual std::vector<GameServerInfo> LiveGameServers() = 0;
  // Places a new room: picks the live game server holding the fewest rooms
  // (counting the creates placed there since its last heartbeat, so lobbies
  // placing at once spread their rooms), claims the name and issues the
  // ticket, filling in its server and `address`. Ok, RoomNameTaken, or
  // NoGameServer.
  virtual ErrorCode ReserveCreate(Ticket& ticket, std::string& address) = 0;
  // A seat in an existing room of a live server (Ok, RoomNotFound, RoomFull,
  // RoomClosed, SeatReserved); fills in the ticket's server.
  virtual ErrorCode ReserveSeat(Ticket& ticket, DirectoryRoom* found = nullptr) = 0;

  // ---- presence and chat
  enum class Tier { Lobby = 0, Game = 1, Chat = 2 };
  // `detail`: the room (game tier), the status (chat tier).
  virtual void SetPresence(const std::string& userId, const std::string& serverId, Tier tier,
                           const std::string& detail) = 0;
  virtual void ClearPresence(const std::string& userId, const std::string& serverId, Tier tier) = 0;
  virtual std::vector<wire::FriendEntry> LookUp(const std::vector<std::string>& userIds) = 0;
  // The chat server a user is connected to ("" when none) and its status.
  virtual std::string ChatServerOf(const std::string& userId, int* status = nullptr) = 0;
  // Sends a chat item to the chat server `serverId` (shared directories).
  virtual void Relay(const std::string& serverId, const ChatRelay& item) = 0;
  // Sends a status change to every chat server.
  virtual void RelayStatus(const ChatRelay& item) = 0;
  // Chat items that arrived for this server since the last call.
  virtual std::vector<ChatRelay> TakeRelayed() = 0;
};

// The embedded directory of one process.
std::unique_ptr<Directory> MakeLocalDirectory();
// The shared directory in Redis at HOST:PORT, for server `serverId` (which
// listens to its own chat channel), whose entry lives four heartbeats. Null
// with `error` when Redis is not there.
std::unique_ptr<Directory> MakeRedisDirectory(const std::string& redisAddress, const std::string& serverId,
                                              double heartbeatSeconds, std::string& error);

}  // namespace wv
