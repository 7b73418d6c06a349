/*
 * Keeps servers, rooms, seat tickets and user presence in plain maps for a process that runs all
 * tiers itself. Reserving stores a ticket with a deadline, and for an existing room also raises
 * its reserved count; redeeming or lapsing gives that seat back through release(). There is no
 * timer: the calls that deal in tickets or list rooms run expire() first. Nothing here locks, so
 * calls must not overlap.
 */
#include <chrono>
#include <map>
#include <memory>

#include "server/rooms/Directory.h"

namespace wv {

namespace {

// The steady clock keeps ticket deadlines right when the system time is changed.
double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  for (auto& e : v)
    if (e == s) return true;
  return false;
}

// The seats a room can still give `userId`, counting held ones.
ErrorCode seatFor(const DirectoryRoom& r, const std::string& userId) {
  if (!r.isOpen) return ErrorCode::RoomClosed;
  // Unused tickets count like players, so two clients cannot both be promised the last seat.
  int taken = r.players + r.reserved;
  if (taken >= r.maxPlayers) return ErrorCode::RoomFull;
  if (!userId.empty() && contains(r.expectedUsers, userId)) return ErrorCode::Ok;
  // Expected users who are not members yet keep a seat from others. With maxPlayers 3, two
  // players, expected {a, b} and members holding a, held is 1: a stranger gets SeatReserved (2 + 1
  // >= 3), while b has already returned Ok above.
  int held = 0;
  for (auto& u : r.expectedUsers)
    if (!contains(r.memberUsers, u)) ++held;
  return taken + held >= r.maxPlayers ? ErrorCode::SeatReserved : ErrorCode::Ok;
}

class LocalDirectory : public Directory {
 public:
  bool shared() const override { return false; }

  void Heartbeat(const GameServerInfo& self, bool game, bool, bool) override {
    // Entries here do not expire; a server stays until Withdraw.
    if (game) servers_[self.id] = self;
  }
  void Withdraw(const std::string& serverId) override {
    // Tickets for the removed rooms stay until they lapse or are redeemed, and release() copes
    // with the missing room.
    servers_.erase(serverId);
    for (auto it = rooms_.begin(); it != rooms_.end();)
      it = it->second.serverId == serverId ? rooms_.erase(it) : std::next(it);
  }

  void PublishRoom(const DirectoryRoom& room) override {
    auto& r = rooms_[room.name];
    // The seat count belongs to the directory, not to the publishing server, so it is carried over
    // the new record; otherwise each update would forget the tickets still out.
    int reserved = r.reserved;
    r = room;
    r.reserved = reserved;
  }
  void RemoveRoom(const std::string& serverId, const std::string& name) override {
    auto it = rooms_.find(name);
    // The owner check keeps a late removal from deleting a room of the same name on another
    // server.
    if (it != rooms_.end() && it->second.serverId == serverId) rooms_.erase(it);
    for (auto t = tickets_.begin(); t != tickets_.end();)
      t = t->second.ticket.roomName == name ? tickets_.erase(t) : std::next(t);
  }

  bool RedeemTicket(const std::string& id, const std::string& serverId, Ticket& out) override {
    expire();
    auto it = tickets_.find(id);
    // A ticket shown to the wrong server is refused but stays valid for the right one.
    if (it == tickets_.end() || it->second.ticket.serverId != serverId) return false;
    out = it->second.ticket;
    release(it->second);
    tickets_.erase(it);
    return true;
  }

  // Closed and hidden rooms are included; callers filter by the flags.
  std::vector<DirectoryRoom> ListRooms() override {
    expire();
    std::vector<DirectoryRoom> out;
    for (auto& [n, r] : rooms_) out.push_back(r);
    return out;
  }

  std::vector<GameServerInfo> LiveGameServers() override {
    std::vector<GameServerInfo> out;
    for (auto& [id, s] : servers_) out.push_back(s);
    return out;
  }

  ErrorCode ReserveCreate(Ticket& t, std::string& address) override {
    expire();
    if (servers_.empty()) return ErrorCode::NoGameServer;
    if (rooms_.count(t.create.name)) return ErrorCode::RoomNameTaken;
    // A pending create ticket is the claim on its name until it is redeemed or lapses. The test
    // reads roomName, so callers must set it to the same name as create.name.
    for (auto& [id, h] : tickets_)
      if (h.ticket.op == wire::MatchOp::Create && h.ticket.roomName == t.create.name) return ErrorCode::RoomNameTaken;
    const GameServerInfo* best = nullptr;
    // The strict comparison leaves ties to the lowest id in map order: a with 3 rooms, b with 1
    // and c with 1 gives b.
    for (auto& [id, g] : servers_)
      if (!best || g.rooms < best->rooms) best = &g;
    t.serverId = best->id;
    address = best->address;
    tickets_[t.id] = Held{t, nowSeconds() + kTicketSeconds};
    return ErrorCode::Ok;
  }

  ErrorCode ReserveSeat(Ticket& t, DirectoryRoom* found) override {
    expire();
    auto it = rooms_.find(t.roomName);
    if (it == rooms_.end()) return ErrorCode::RoomNotFound;
    if (ErrorCode e = seatFor(it->second, t.userId); e != ErrorCode::Ok) return e;
    // Must be set before the ticket is stored, because RedeemTicket compares the stored server.
    // The copy in `found` below already counts the new seat.
    t.serverId = it->second.serverId;
    ++it->second.reserved;
    tickets_[t.id] = Held{t, nowSeconds() + kTicketSeconds};
    if (found) *found = it->second;
    return ErrorCode::Ok;
  }

  void SetPresence(const std::string& userId, const std::string& serverId, Tier tier,
                   const std::string& detail) override {
    if (userId.empty()) return;
    presence_[userId][static_cast<int>(tier)] = Entry{serverId, detail};
  }
  void ClearPresence(const std::string& userId, const std::string& serverId, Tier tier) override {
    auto it = presence_.find(userId);
    if (it == presence_.end()) return;
    auto e = it->second.find(static_cast<int>(tier));
    // The entry may have been replaced by another server when the user moved there; a late clear
    // from the old one must leave it.
    if (e != it->second.end() && e->second.serverId == serverId) it->second.erase(e);
    // LookUp takes the mere presence of a user's entry as online, so an empty one has to go.
    if (it->second.empty()) presence_.erase(it);
  }
  // Gives one entry per id in the order asked; unknown users come back with the default fields.
  std::vector<wire::FriendEntry> LookUp(const std::vector<std::string>& ids) override {
    std::vector<wire::FriendEntry> out;
    for (auto& id : ids) {
      wire::FriendEntry f;
      f.userId = id;
      auto it = presence_.find(id);
      if (it != presence_.end()) {
        f.online = true;
        auto g = it->second.find(static_cast<int>(Tier::Game));
        if (g != it->second.end() && !g->second.detail.empty()) {
          f.inRoom = true;
          f.room = g->second.detail;
        }
      }
      out.push_back(std::move(f));
    }
    return out;
  }
  std::string ChatServerOf(const std::string& userId, int* status) override {
    auto it = presence_.find(userId);
    if (it == presence_.end()) return {};
    auto c = it->second.find(static_cast<int>(Tier::Chat));
    if (c == it->second.end()) return {};
    if (status) *status = std::atoi(c->second.detail.c_str());
    return c->second.serverId;
  }
  void Relay(const std::string&, const ChatRelay&) override {}  // one process: delivered locally
  void RelayStatus(const ChatRelay&) override {}
  std::vector<ChatRelay> TakeRelayed() override { return {}; }

 private:
  struct Held {
    Ticket ticket;
    double expiresAt = 0;
  };
  struct Entry {
    std::string serverId, detail;
  };
  void release(const Held& h) {
    // A create ticket took no seat, as its room did not exist yet.
    if (h.ticket.op == wire::MatchOp::Create) return;
    auto r = rooms_.find(h.ticket.roomName);
    // After a Withdraw a ticket can outlive its room, and a new room of that name starts at 0, so
    // the count is guarded against going negative.
    if (r != rooms_.end() && r->second.reserved > 0) --r->second.reserved;
  }
  // Both ways out of the map, this and RedeemTicket, must call release() before erasing, or the
  // seat would stay taken.
  void expire() {
    double now = nowSeconds();
    for (auto it = tickets_.begin(); it != tickets_.end();) {
      if (it->second.expiresAt <= now) {
        release(it->second);
        it = tickets_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::map<std::string, GameServerInfo> servers_;
  std::map<std::string, DirectoryRoom> rooms_;
  std::map<std::string, Held> tickets_;
  std::map<std::string, std::map<int, Entry>> presence_;
};

}  // namespace

std::unique_ptr<Directory> MakeLocalDirectory() { return std::make_unique<LocalDirectory>(); }

}  // namespace wv
