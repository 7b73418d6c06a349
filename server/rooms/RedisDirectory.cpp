// The room directory shared in Redis by several lobby, game and chat
// processes. Keys (all under "wv:rooms:"):
//   server:<id>   hash of a live server (address, roles, load); expires unless renewed
//   servers       set of server ids that announced themselves
//   room:<name>   hash of a room (server, address, players, max, open, visible, listed, expected, members)
//   rooms         set of room names
//   seats:<name>  sorted set of seat tickets by expiry (milliseconds)
//   ticket:<id>   a seat ticket, for one redemption; expires
//   name:<name>   a name claimed by a create under way; expires
//   presence:<user> hash: tier -> "<server>|<detail>"
// Channels: chat:<server> (private messages for users on that server),
// chatstatus (status changes, for every chat server).
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "rooms/Protocol.h"
#include "server/redis/RedisClient.h"
#include "server/redis/RedisSubscriber.h"
#include "server/rooms/Directory.h"
#include "server/rooms/ServerLog.h"

namespace wv {

namespace {

// Prefixes the keys and the channels alike; processes see each other only when they use the same
// one.
const std::string kPrefix = "wv:rooms:";

// Wall time, because seat expiries are scores that other processes compare with their own clock,
// and a steady clock has no common start between machines. Clocks that differ shift the moment at
// which a seat is seen to lapse.
int64_t wallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
// For intervals within this process: the age of the snapshot and the gap between warnings.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Entries must not hold a newline, or they come back as two. The seat script splits the stored
// text on the same character, so the separator has to change in both places.
std::string joinLines(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : "\n") + e;
  return s;
}
// Empty pieces are skipped, so "a\n\nb" gives a and b, and an empty text gives an empty list.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) nl = s.size();
    if (nl > start) out.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

// Borrows the SetRoomProps message as a container, so a property table is stored in the same
// binary form as on the wire. The result may hold any byte, which the Redis client carries
// unchanged.
std::string encodeProps(const PropertyTable& t) {
  wire::SetRoomProps m{t};
  auto bytes = wire::Encode(wire::ClientMessage(m));
  return std::string(bytes.begin(), bytes.end());
}
// Bytes that do not decode, or decode to another message, give an empty table; the room is then
// still listed, without properties.
PropertyTable decodeProps(const std::string& s) {
  std::string err;
  auto m = wire::DecodeClient(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()), err);
  if (m)
    if (auto* p = std::get_if<wire::SetRoomProps>(&*m)) return p->properties;
  return {};
}

// The field order must match decodeTicket. The id is left out because it is part of the key;
// RedeemTicket puts it back. The create message is written for joins too, so the layout is the
// same for each op.
std::string encodeTicket(const Ticket& t) {
  wire::Writer w;
  w.Str(t.userId);
  w.Str(t.roomName);
  w.Str(t.serverId);
  w.U8(static_cast<uint8_t>(t.op));
  auto create = wire::Encode(wire::ClientMessage(t.create));
  w.Bytes(create);
  return std::string(w.bytes().begin(), w.bytes().end());
}
bool decodeTicket(const std::string& s, Ticket& t) {
  wire::Reader r(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  t.userId = r.Str("user", wire::Limits::kMaxName);
  t.roomName = r.Str("room", wire::Limits::kMaxName);
  t.serverId = r.Str("server", wire::Limits::kMaxName);
  uint8_t op = r.U8("op");
  auto create = r.Bytes("create", wire::Limits::kMaxMessage);
  // The reads are checked together here, and op is checked for 1 to 3 before the cast, so no value
  // outside that range becomes a MatchOp. On false, t may be partly filled.
  if (!r.ok() || op < 1 || op > 3) return false;
  t.op = static_cast<wire::MatchOp>(op);
  std::string err;
  auto m = wire::DecodeClient(create, err);
  if (!m || !std::get_if<wire::CreateRoom>(&*m)) return false;
  t.create = std::get<wire::CreateRoom>(*m);
  return true;
}

// Relayed chat items: origin server, then a server message (and for private
// messages, the receiving user).
std::string encodeRelay(const std::string& origin, const ChatRelay& item) {
  wire::Writer w;
  w.Str(origin);
  w.Bool(item.isStatus);
  w.Str(item.toUser);
  // The flag decides which of the two messages travels; decodeRelay reads the same flag to know
  // which type to expect.
  auto msg = item.isStatus ? wire::Encode(wire::ServerMessage(item.status)) : wire::Encode(wire::ServerMessage(item.message));
  w.Bytes(msg);
  return std::string(w.bytes().begin(), w.bytes().end());
}
bool decodeRelay(const std::string& s, std::string& origin, ChatRelay& item) {
  wire::Reader r(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  origin = r.Str("origin", wire::Limits::kMaxName);
  item.isStatus = r.Bool("status");
  item.toUser = r.Str("to", wire::Limits::kMaxName);
  auto msg = r.Bytes("message", wire::Limits::kMaxMessage);
  if (!r.ok()) return false;
  std::string err;
  auto m = wire::DecodeServer(msg, err);
  if (!m) return false;
  // The flag and the decoded type must agree; a chat message marked as a status is refused.
  if (item.isStatus) {
    auto* st = std::get_if<wire::ChatStatusUpdate>(&*m);
    if (!st) return false;
    item.status = *st;
  } else {
    auto* cm = std::get_if<wire::ChatMessage>(&*m);
    if (!cm) return false;
    item.message = *cm;
  }
  return true;
}

// KEYS: room, seats, ticket. ARGV: now ms, expiry ms, user id, ticket payload,
// ticket ttl ms, server key prefix, ticket id.
// Returns {code, server, address}; code as ErrorCode.
const char* kReserveSeat = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return {2, '', ''} end
local sid = redis.call('HGET', KEYS[1], 'server')
if not sid or redis.call('EXISTS', ARGV[6] .. sid) == 0 then return {2, '', ''} end
if redis.call('HGET', KEYS[1], 'open') == '0' then return {4, '', ''} end
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', ARGV[1])
local players = tonumber(redis.call('HGET', KEYS[1], 'players') or '0')
local max = tonumber(redis.call('HGET', KEYS[1], 'max') or '0')
local reserved = redis.call('ZCARD', KEYS[2])
if players + reserved >= max then return {3, '', ''} end
local expected = redis.call('HGET', KEYS[1], 'expected') or ''
local members = redis.call('HGET', KEYS[1], 'members') or ''
local isExpected = false
local held = 0
for u in string.gmatch(expected, '[^\n]+') do
  if u == ARGV[3] then isExpected = true end
  local present = false
  for m in string.gmatch(members, '[^\n]+') do if m == u then present = true end end
  if not present then held = held + 1 end
end
if not isExpected and players + reserved + held >= max then return {6, '', ''} end
redis.call('ZADD', KEYS[2], ARGV[2], ARGV[7])
redis.call('PEXPIRE', KEYS[2], 60000)
redis.call('SET', KEYS[3], ARGV[4], 'PX', ARGV[5])
return {0, sid, redis.call('HGET', KEYS[1], 'address') or ''}
)lua";

// Placement and the name claim of a create, atomically. KEYS: name claim,
// room, load (sorted set: rooms per game server). ARGV: server key prefix,
// ttl ms. Returns {code, server}: 0 placed, 1 name taken, 8 no game server.
const char* kPlaceRoom = R"lua(
if redis.call('EXISTS', KEYS[2]) == 1 then
  local sid = redis.call('HGET', KEYS[2], 'server')
  if sid and redis.call('EXISTS', ARGV[1] .. sid) == 1 then return {1, ''} end
  redis.call('DEL', KEYS[2])
end
local best = nil
local servers = redis.call('ZRANGE', KEYS[3], 0, -1)
for _, sid in ipairs(servers) do
  if redis.call('HGET', ARGV[1] .. sid, 'game') == '1' then best = sid break end
  if redis.call('EXISTS', ARGV[1] .. sid) == 0 then redis.call('ZREM', KEYS[3], sid) end
end
if not best then return {8, ''} end
if not redis.call('SET', KEYS[1], best, 'NX', 'PX', ARGV[2]) then return {1, ''} end
redis.call('ZINCRBY', KEYS[3], 1, best)
return {0, best}
)lua";

// KEYS: room, seats, rooms set. ARGV: server id, room name.
const char* kRemoveRoom = R"lua(
if redis.call('HGET', KEYS[1], 'server') == ARGV[1] then
  redis.call('DEL', KEYS[1], KEYS[2])
  redis.call('SREM', KEYS[3], ARGV[2])
end
return 0
)lua";

// KEYS: presence. ARGV: tier, server id.
const char* kClearPresence = R"lua(
local v = redis.call('HGET', KEYS[1], ARGV[1])
if v and string.sub(v, 1, string.len(ARGV[2]) + 1) == ARGV[2] .. '|' then redis.call('HDEL', KEYS[1], ARGV[1]) end
return 0
)lua";

// Splits its work in two: decisions that processes could race for (seats, name claims, removals by
// owner) are single Lua scripts, while listings and liveness come from a local snapshot that
// refresh() renews. Liveness rests on the expiring server entries: rooms and presence have no
// expiry of their own and count only while their server is alive. redis_ and the snapshot have no
// lock, so the methods need one calling thread; only inbox_ is shared with the subscriber's
// thread.
class RedisDirectory : public Directory {
 public:
  // The factor 4000 is four heartbeats in milliseconds: 0.5 s gives 2000. A heartbeat of 0.05 s
  // would give 200 and is raised to the floor of 400.
  RedisDirectory(std::string host, int port, std::string serverId, double heartbeatSeconds)
      : host_(std::move(host)), port_(port), serverId_(std::move(serverId)),
        serverTtlMs_(std::max<int64_t>(400, static_cast<int64_t>(heartbeatSeconds * 4000))), reserve_(kReserveSeat),
        place_(kPlaceRoom), remove_(kRemoveRoom), clearPresence_(kClearPresence) {}

  // Needs two connections, as a subscribed one cannot run other commands. It must succeed before
  // the directory is used; MakeRedisDirectory discards the object otherwise.
  bool Open(std::string& error) {
    if (!redis_.Connect(host_, port_, 300, error)) return false;
    if (!sub_.Start(host_, port_, {kPrefix + "chat:" + serverId_, kPrefix + "chatstatus"},
                    [this](const std::string&, const std::string& payload) {
                      std::string origin;
                      ChatRelay item;
                      // This server is subscribed to the common status channel too, so its own
                      // messages come back and are dropped by their origin.
                      if (!decodeRelay(payload, origin, item) || origin == serverId_) return;
                      std::lock_guard lock(inboxMutex_);
                      // When TakeRelayed is not called for long, newer items are dropped at this
                      // limit instead of letting memory grow.
                      if (inbox_.size() < 10000) inbox_.push_back(std::move(item));
                    },
                    error))
      return false;
    return true;
  }

  bool shared() const override { return true; }

  void Heartbeat(const GameServerInfo& self, bool game, bool lobby, bool chat) override {
    // Built from serverId_, not self.id. HSET has to come before PEXPIRE, which does nothing on a
    // key that does not exist.
    std::string key = kPrefix + "server:" + serverId_;
    auto replies = redis_.Pipeline({
        {"HSET", key, "address", self.address, "game", game ? "1" : "0", "lobby", lobby ? "1" : "0", "chat",
         chat ? "1" : "0", "players", std::to_string(self.players), "rooms", std::to_string(self.rooms)},
        {"PEXPIRE", key, std::to_string(serverTtlMs_)},
        {"SADD", kPrefix + "servers", serverId_},
    });
    // The room count lobbies place by (each placement adds one until the
    // next heartbeat tells the true count).
    if (game) redis_.Command({"ZADD", kPrefix + "load", std::to_string(self.rooms), serverId_});
    // None in the first slot means the whole pipeline failed; the next heartbeat tries again on a
    // new connection.
    if (replies.empty() || replies[0].type == RedisReply::Type::None) warnOnce("heartbeat");
  }

  // The rooms come from mine_, what this process published, so serverId must be this server's own
  // id.
  void Withdraw(const std::string& serverId) override {
    std::vector<std::vector<std::string>> cmds = {{"DEL", kPrefix + "server:" + serverId},
                                                  {"SREM", kPrefix + "servers", serverId},
                                                  {"ZREM", kPrefix + "load", serverId}};
    for (auto& name : mine_) {
      cmds.push_back({"DEL", kPrefix + "room:" + name, kPrefix + "seats:" + name});
      cmds.push_back({"SREM", kPrefix + "rooms", name});
    }
    mine_.clear();
    redis_.Pipeline(cmds);
    // Marks the snapshot as stale, so the next listing reads Redis again instead of showing the
    // removed rooms for up to 0.1 s.
    snapshotAt_ = -1;
  }

  // Writes serverId_ as the owner whatever r.serverId says, and leaves out r.reserved, because
  // held seats are counted from the seats set. The name claim is deleted after the room hash is
  // written: the placement script checks the room first and then the claim, so the name is covered
  // by one or the other throughout.
  void PublishRoom(const DirectoryRoom& r) override {
    std::string key = kPrefix + "room:" + r.name;
    mine_.insert(r.name);
    redis_.Pipeline({
        {"HSET", key, "server", serverId_, "address", r.address, "players", std::to_string(r.players), "max",
         std::to_string(r.maxPlayers), "open", r.isOpen ? "1" : "0", "visible", r.isVisible ? "1" : "0", "listed",
         encodeProps(r.listed), "expected", joinLines(r.expectedUsers), "members", joinLines(r.memberUsers)},
        {"SADD", kPrefix + "rooms", r.name},
        {"DEL", kPrefix + "name:" + r.name},
    });
    snapshotAt_ = -1;
  }

  void RemoveRoom(const std::string& serverId, const std::string& name) override {
    mine_.erase(name);
    // The script compares the owner and deletes in one step, so a room that another server has
    // since published under this name is kept.
    redis_.Eval(remove_, {kPrefix + "room:" + name, kPrefix + "seats:" + name, kPrefix + "rooms"}, {serverId, name});
    snapshotAt_ = -1;
  }

  bool RedeemTicket(const std::string& id, const std::string& serverId, Ticket& out) override {
    if (id.size() > wire::Limits::kMaxName) return false;
    // GETDEL reads and deletes at once, so of two servers redeeming the same id just one gets the
    // payload.
    RedisReply r = redis_.Command({"GETDEL", kPrefix + "ticket:" + id});
    if (r.type != RedisReply::Type::String || !decodeTicket(r.str, out)) return false;
    out.id = id;
    // Gives up the held seat; a create ticket has none.
    if (out.op != wire::MatchOp::Create) redis_.Command({"ZREM", kPrefix + "seats:" + out.roomName, id});
    // The ticket is gone by now, so showing it to the wrong server spends it as well.
    return out.serverId == serverId;
  }

  // May be up to 0.1 s old; the seat script checks the room's current state again when a seat is
  // reserved.
  std::vector<DirectoryRoom> ListRooms() override {
    refresh();
    return rooms_;
  }

  std::vector<GameServerInfo> LiveGameServers() override {
    refresh();
    return gameServers_;
  }

  // The script takes the server with the lowest load score and adds one to it. With b at 1 and c
  // at 2, the first create goes to b, which then has 2; the tie goes to b again by name order, and
  // the third goes to c. The name claim lasts as long as the ticket, so an abandoned create frees
  // its name by itself.
  ErrorCode ReserveCreate(Ticket& t, std::string& address) override {
    RedisReply r = redis_.Eval(place_,
                               {kPrefix + "name:" + t.create.name, kPrefix + "room:" + t.create.name, kPrefix + "load"},
                               {kPrefix + "server:", std::to_string(ticketMs())});
    // A lost connection or a script error does not have this shape and is reported as
    // NoGameServer.
    if (r.type != RedisReply::Type::Array || r.elements.size() != 2) return ErrorCode::NoGameServer;
    // The numbers in the script are cast straight to ErrorCode, so both must change together.
    auto code = static_cast<ErrorCode>(r.elements[0].asInt(static_cast<int64_t>(ErrorCode::NoGameServer)));
    if (code != ErrorCode::Ok) return code;
    t.serverId = r.elements[1].text();
    // Written after the placement because the payload must name the chosen server, which
    // RedeemTicket compares.
    redis_.Command({"SET", kPrefix + "ticket:" + t.id, encodeTicket(t), "PX", std::to_string(ticketMs())});
    refresh();
    for (auto& g : gameServers_)
      if (g.id == t.serverId) address = g.address;
    // The snapshot may be older than a server that has just announced itself, so its entry is read
    // directly. An address that is not empty on entry would skip this, so callers should pass an
    // empty one.
    if (address.empty()) address = redis_.Command({"HGET", kPrefix + "server:" + t.serverId, "address"}).text();
    return ErrorCode::Ok;
  }

  // The script drops lapsed seats, then checks and adds in one step. With max 4, two players, one
  // live ticket, expected "a\nb" and members "a", 2 + 1 is below 4, but b's held seat makes 4: a
  // stranger gets SeatReserved and b gets the seat.
  ErrorCode ReserveSeat(Ticket& t, DirectoryRoom* found) override {
    // One reading serves twice: seats with a score up to now are purged, and the new seat gets now
    // + 15000.
    int64_t now = wallMs();
    // The ticket's server is known only once the script found the room; the
    // payload is written again with it below.
    RedisReply r = redis_.Eval(reserve_,
                               {kPrefix + "room:" + t.roomName, kPrefix + "seats:" + t.roomName,
                                kPrefix + "ticket:" + t.id},
                               {std::to_string(now), std::to_string(now + ticketMs()), t.userId, encodeTicket(t),
                                std::to_string(ticketMs()), kPrefix + "server:", t.id});
    if (r.type != RedisReply::Type::Array || r.elements.size() != 3) return ErrorCode::NoGameServer;
    auto code = static_cast<ErrorCode>(r.elements[0].asInt(static_cast<int64_t>(ErrorCode::NoGameServer)));
    if (code != ErrorCode::Ok) return code;
    t.serverId = r.elements[1].text();
    // Without this second write the stored server would not be the room's, and RedeemTicket would
    // refuse the ticket.
    redis_.Command({"SET", kPrefix + "ticket:" + t.id, encodeTicket(t), "PX", std::to_string(ticketMs())});
    // Only name, server and address are filled in; the other fields stay as the caller left them.
    if (found) {
      found->name = t.roomName;
      found->serverId = t.serverId;
      found->address = r.elements[2].text();
    }
    return ErrorCode::Ok;
  }

  void SetPresence(const std::string& userId, const std::string& serverId, Tier tier,
                   const std::string& detail) override {
    if (userId.empty()) return;
    // Readers cut at the first '|', so a server id must not contain one, while the detail may. The
    // entry has no expiry; once its server is gone, readers ignore it.
    redis_.Command({"HSET", kPrefix + "presence:" + userId, std::to_string(static_cast<int>(tier)),
                    serverId + "|" + detail});
  }

  void ClearPresence(const std::string& userId, const std::string& serverId, Tier tier) override {
    if (userId.empty()) return;
    // Compares and deletes in one step, so a user who has just moved to another server keeps the
    // new entry. The script matches the id with the '|' after it, so "s1" does not clear an entry
    // of "s10".
    redis_.Eval(clearPresence_, {kPrefix + "presence:" + userId}, {std::to_string(static_cast<int>(tier)), serverId});
  }

  // One HGETALL per user in a single round trip; replies[i] belongs to ids[i], and the result
  // keeps that order.
  std::vector<wire::FriendEntry> LookUp(const std::vector<std::string>& ids) override {
    refresh();
    std::vector<std::vector<std::string>> cmds;
    for (auto& id : ids) cmds.push_back({"HGETALL", kPrefix + "presence:" + id});
    auto replies = redis_.Pipeline(cmds);
    std::vector<wire::FriendEntry> out;
    for (size_t i = 0; i < ids.size(); ++i) {
      wire::FriendEntry f;
      f.userId = ids[i];
      for (auto& [tier, value] : replies[i].pairs()) {
        size_t bar = value.find('|');
        std::string sid = value.substr(0, bar);
        // An entry left by a server that died must not show the user as online.
        if (!alive(sid)) continue;
        f.online = true;
        // Field "1" is Tier::Game. "s1|" has nothing after the bar, so it means online on a game
        // server but in no room.
        if (tier == "1" && bar != std::string::npos && bar + 1 < value.size()) {
          f.inRoom = true;
          f.room = value.substr(bar + 1);
        }
      }
      out.push_back(std::move(f));
    }
    return out;
  }

  std::string ChatServerOf(const std::string& userId, int* status) override {
    // Field "2" is Tier::Chat, whose detail is the status as a number.
    RedisReply r = redis_.Command({"HGET", kPrefix + "presence:" + userId, "2"});
    if (r.type != RedisReply::Type::String) return {};
    size_t bar = r.str.find('|');
    std::string sid = r.str.substr(0, bar);
    refresh();
    // A dead chat server counts as none, so callers do not relay to a channel nobody reads.
    // *status is left unchanged on this path.
    if (!alive(sid)) return {};
    if (status && bar != std::string::npos) *status = std::atoi(r.str.c_str() + bar + 1);
    return sid;
  }

  // Published, not stored: if the target is not listening at this moment the item is lost. An item
  // sent to this server itself is dropped by its own origin check, so local users must be served
  // without Relay.
  void Relay(const std::string& serverId, const ChatRelay& item) override {
    redis_.Command({"PUBLISH", kPrefix + "chat:" + serverId, encodeRelay(serverId_, item)});
  }

  void RelayStatus(const ChatRelay& item) override {
    redis_.Command({"PUBLISH", kPrefix + "chatstatus", encodeRelay(serverId_, item)});
  }

  // Moves the items out in order of arrival and empties the inbox under one lock, so nothing is
  // returned twice or lost between the two steps.
  std::vector<ChatRelay> TakeRelayed() override {
    std::lock_guard lock(inboxMutex_);
    std::vector<ChatRelay> out(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
    return out;
  }

 private:
  // 15 seconds as 15000 ms, used for the ticket, the seat's score and the name claim alike, so
  // that they lapse at about the same time.
  static int64_t ticketMs() { return static_cast<int64_t>(kTicketSeconds * 1000); }

  // This server counts as alive even when its entry has expired after a delayed heartbeat;
  // otherwise refresh() would delete its own rooms.
  bool alive(const std::string& sid) const { return sid == serverId_ || liveServers_.count(sid) > 0; }

  // One limit for all callers: after a warning, any other within 5 seconds is dropped, whatever
  // its `what`. lastWarn_ starts far in the past so that the first one passes.
  void warnOnce(const char* what) {
    double t = steadySeconds();
    if (t - lastWarn_ < 5) return;
    lastWarn_ = t;
    ServerLog::Warn("directory.unreachable", {{"server", serverId_}, {"what", what}, {"error", redis_.lastError()}});
  }

  // Servers and rooms, at most 10 times a second. Rooms of servers whose
  // entry expired are dropped here, from the listing and from Redis.
  void refresh() {
    double t = steadySeconds();
    if (snapshotAt_ >= 0 && t - snapshotAt_ < 0.1) return;
    // Set before the reads, so a Redis that does not answer is asked at most ten times a second
    // too.
    snapshotAt_ = t;
    RedisReply ids = redis_.Command({"SMEMBERS", kPrefix + "servers"});
    // Returns before the lists are cleared, so callers keep the last snapshot.
    if (ids.type != RedisReply::Type::Array) {
      warnOnce("servers");
      return;
    }
    std::vector<std::vector<std::string>> cmds;
    for (auto& id : ids.elements) cmds.push_back({"HGETALL", kPrefix + "server:" + id.text()});
    auto infos = redis_.Pipeline(cmds);
    liveServers_.clear();
    gameServers_.clear();
    // Removals are gathered here and sent in one pipeline at the end. The sets of servers and
    // rooms have no expiry, so names whose hash is gone must be taken out by hand.
    std::vector<std::vector<std::string>> cleanup;
    for (size_t i = 0; i < ids.elements.size(); ++i) {
      auto fields = infos[i].pairs();
      std::string id = ids.elements[i].text();
      if (fields.empty()) {
        cleanup.push_back({"SREM", kPrefix + "servers", id});
        continue;
      }
      // Must be complete before the rooms are read below, as alive() decides by it which rooms are
      // kept.
      liveServers_.insert(id);
      GameServerInfo g;
      g.id = id;
      bool game = false;
      for (auto& [k, v] : fields) {
        if (k == "address") g.address = v;
        else if (k == "game") game = v == "1";
        else if (k == "players") g.players = std::atoi(v.c_str());
        else if (k == "rooms") g.rooms = std::atoi(v.c_str());
      }
      if (game) gameServers_.push_back(g);
    }
    RedisReply names = redis_.Command({"SMEMBERS", kPrefix + "rooms"});
    rooms_.clear();
    if (names.type == RedisReply::Type::Array) {
      cmds.clear();
      std::string now = std::to_string(wallMs());
      for (auto& n : names.elements) {
        cmds.push_back({"HGETALL", kPrefix + "room:" + n.text()});
        // The "(" leaves out scores equal to now. The seat script purges scores up to and
        // including now, so both count the same seats.
        cmds.push_back({"ZCOUNT", kPrefix + "seats:" + n.text(), "(" + now, "+inf"});
      }
      auto replies = redis_.Pipeline(cmds);
      for (size_t i = 0; i < names.elements.size(); ++i) {
        DirectoryRoom r;
        r.name = names.elements[i].text();
        // Each room queued two commands: room 3 has its hash in replies[6] and its seat count in
        // replies[7].
        auto fields = replies[2 * i].pairs();
        for (auto& [k, v] : fields) {
          if (k == "server") r.serverId = v;
          else if (k == "address") r.address = v;
          else if (k == "players") r.players = std::atoi(v.c_str());
          else if (k == "max") r.maxPlayers = std::atoi(v.c_str());
          else if (k == "open") r.isOpen = v == "1";
          else if (k == "visible") r.isVisible = v == "1";
          else if (k == "listed") r.listed = decodeProps(v);
          else if (k == "expected") r.expectedUsers = splitLines(v);
          else if (k == "members") r.memberUsers = splitLines(v);
        }
        r.reserved = static_cast<int>(replies[2 * i + 1].asInt(0));
        if (fields.empty() || !alive(r.serverId)) {
          // A room whose server is gone, or an entry half written.
          if (!fields.empty()) cleanup.push_back({"DEL", kPrefix + "room:" + r.name, kPrefix + "seats:" + r.name});
          if (fields.empty() || !alive(r.serverId)) cleanup.push_back({"SREM", kPrefix + "rooms", r.name});
          continue;
        }
        // Closed and hidden rooms stay in the list with their flags.
        rooms_.push_back(std::move(r));
      }
    }
    if (!cleanup.empty()) redis_.Pipeline(cleanup);
  }

  std::string host_;
  int port_;
  std::string serverId_;
  int64_t serverTtlMs_;  // four heartbeats
  RedisClient redis_;
  RedisSubscriber sub_;
  RedisScript reserve_, place_, remove_, clearPresence_;
  // Names this process has published and not removed, so that Withdraw can delete them without
  // searching Redis.
  std::set<std::string> mine_;
  std::set<std::string> liveServers_;
  std::vector<GameServerInfo> gameServers_;
  std::vector<DirectoryRoom> rooms_;
  // Steady seconds of the last refresh; a negative value forces the next one.
  double snapshotAt_ = -1;
  double lastWarn_ = -1e9;
  // Guards inbox_ between the subscriber's thread, which adds, and TakeRelayed, which empties it.
  std::mutex inboxMutex_;
  std::deque<ChatRelay> inbox_;
};

}  // namespace

// The address is split here because the command connection and the subscriber each need host and
// port. Null is returned when it does not parse or either connection fails, with the reason in
// `error`.
std::unique_ptr<Directory> MakeRedisDirectory(const std::string& redisAddress, const std::string& serverId,
                                              double heartbeatSeconds, std::string& error) {
  std::string host;
  int port = 0;
  if (!ParseRedisAddress(redisAddress, host, port)) {
    error = "\"" + redisAddress + "\" is not HOST:PORT";
    return nullptr;
  }
  auto d = std::make_unique<RedisDirectory>(host, port, serverId, heartbeatSeconds);
  if (!d->Open(error)) return nullptr;
  return d;
}

}  // namespace wv
