/*
 * Keeps matches in Redis: a hash for each match, a second hash for its joined nodes, and a sorted
 * set of ids that List walks. Each change is one Lua script, which Redis runs without interleaving
 * other commands, so checks and writes cannot be split by another client. Silent matches vanish
 * through key expiry, which heartbeats renew, and List later clears their ids from the set. Join
 * times come from the Redis clock, so the callers' time is ignored. One mutex serializes use of
 * the connection.
 */
#include "server/matchmaker/RedisMatchStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace wv::mm {
namespace {

// The size of a match: what its host reports, or one more than the joins of
// the last reservation window, whichever is more. `now` in milliseconds.
const char* kSizeLua = R"(
local function matchSize(mkey, nkey, now, reserve)
  local reported = tonumber(redis.call('HGET', mkey, 'reported') or '1')
  local recent = 0
  local nodes = redis.call('HVALS', nkey)
  for i = 1, #nodes do
    local at = tonumber(string.match(nodes[i], ' (%d+)$') or '0')
    if now - at < reserve then recent = recent + 1 end
  end
  return math.max(reported, 1 + recent)
end
local function nowMs()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
)";

// KEYS: nextId, matches. ARGV: prefix, ttl ms, name, size, advertise, password, domain, elo, address, port, token.
const RedisScript kCreate(R"(
local id = redis.call('INCR', KEYS[1])
local mkey = ARGV[1] .. ':match:' .. id
redis.call('HSET', mkey, 'name', ARGV[3], 'size', ARGV[4], 'advertise', ARGV[5], 'password', ARGV[6],
           'domain', ARGV[7], 'elo', ARGV[8], 'address', ARGV[9], 'port', ARGV[10], 'token', ARGV[11],
           'reported', '1', 'nextNode', '1')
redis.call('PEXPIRE', mkey, ARGV[2])
redis.call('ZADD', KEYS[2], id, id)
return id
)");

// ARGV: prefix, id, domain, password, node token, reservation ms.
const RedisScript kJoin(std::string(kSizeLua) + R"(
local mkey = ARGV[1] .. ':match:' .. ARGV[2]
local nkey = ARGV[1] .. ':nodes:' .. ARGV[2]
if redis.call('EXISTS', mkey) == 0 then return {'none'} end
local m = redis.call('HMGET', mkey, 'domain', 'password', 'size', 'address', 'port')
if m[1] ~= ARGV[3] then return {'none'} end
if m[2] ~= ARGV[4] then return {'password'} end
local now = nowMs()
local current = matchSize(mkey, nkey, now, tonumber(ARGV[6]))
if current >= tonumber(m[3]) then return {'full'} end
local node = redis.call('HINCRBY', mkey, 'nextNode', 1)
redis.call('HSET', nkey, node, ARGV[5] .. ' ' .. now)
redis.call('PEXPIRE', nkey, redis.call('PTTL', mkey))
return {'ok', node, m[4], m[5], current + 1}
)");

// ARGV: prefix, id, domain, token. KEYS: matches.
const RedisScript kDestroy(R"(
local mkey = ARGV[1] .. ':match:' .. ARGV[2]
local m = redis.call('HMGET', mkey, 'domain', 'token')
if not m[1] or m[1] ~= ARGV[3] then return 'none' end
if m[2] ~= ARGV[4] then return 'denied' end
redis.call('DEL', mkey, ARGV[1] .. ':nodes:' .. ARGV[2])
redis.call('ZREM', KEYS[1], ARGV[2])
return 'ok'
)");

// ARGV: prefix, id, node, domain, token.
const RedisScript kDrop(R"(
local mkey = ARGV[1] .. ':match:' .. ARGV[2]
local nkey = ARGV[1] .. ':nodes:' .. ARGV[2]
local m = redis.call('HMGET', mkey, 'domain', 'token', 'reported')
if not m[1] or m[1] ~= ARGV[4] then return 'none' end
local node = redis.call('HGET', nkey, ARGV[3])
if not node then return 'none' end
if ARGV[5] ~= string.match(node, '^(%S+)') and ARGV[5] ~= m[2] then return 'denied' end
redis.call('HDEL', nkey, ARGV[3])
if tonumber(m[3]) > 1 then redis.call('HINCRBY', mkey, 'reported', -1) end
return 'ok'
)");

// ARGV: prefix, id, advertise, domain, token.
const RedisScript kAdvertise(R"(
local mkey = ARGV[1] .. ':match:' .. ARGV[2]
local m = redis.call('HMGET', mkey, 'domain', 'token')
if not m[1] or m[1] ~= ARGV[4] then return 'none' end
if m[2] ~= ARGV[5] then return 'denied' end
redis.call('HSET', mkey, 'advertise', ARGV[3])
return 'ok'
)");

// ARGV: prefix, id, token, size, ttl ms.
const RedisScript kHeartbeat(R"(
local mkey = ARGV[1] .. ':match:' .. ARGV[2]
local token = redis.call('HGET', mkey, 'token')
if not token then return 'none' end
if token ~= ARGV[3] then return 'denied' end
redis.call('PEXPIRE', mkey, ARGV[5])
redis.call('PEXPIRE', ARGV[1] .. ':nodes:' .. ARGV[2], ARGV[5])
if tonumber(ARGV[4]) >= 1 then redis.call('HSET', mkey, 'reported', ARGV[4]) end
return 'ok'
)");

// The scripts compare join times in whole milliseconds, so the window is converted to the same
// unit.
long long ReserveMs() { return static_cast<long long>(kJoinReservationSeconds * 1000); }

}  // namespace

// The lifetime is rounded to whole milliseconds, so 6 seconds becomes 6000. It is held at 1 or
// more because PEXPIRE with zero or less deletes the key at once.
RedisMatchStore::RedisMatchStore(std::string prefix, double expirySeconds)
    : prefix_(std::move(prefix)), ttlMs_(std::max<long long>(1, std::llround(expirySeconds * 1000))) {}

// Takes the same mutex as the operations, so the connection is not changed while another thread is
// using it.
bool RedisMatchStore::Connect(const std::string& address, std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  return redis_.Connect(address, 1000, error);
}

std::string RedisMatchStore::key(const std::string& part, uint64_t id) const {
  return prefix_ + ":" + part + ":" + std::to_string(id);
}

// Turns a script's one-word answer into a status. A failed reply is Unavailable, which keeps a
// Redis problem apart from a missing match; any word other than "ok" and "denied", such as "none",
// means NoSuchMatch.
StoreStatus RedisMatchStore::statusOf(const RedisReply& r) const {
  if (!r.ok()) return StoreStatus::Unavailable;
  std::string s = r.text();
  if (s == "ok") return StoreStatus::Ok;
  if (s == "denied") return StoreStatus::NotAllowed;
  return StoreStatus::NoSuchMatch;
}

// INCR hands out the id, so clients sharing a prefix cannot receive the same one. The script also
// sets the expiry, so a match is stored with its lifetime already running. nextNode starts at 1
// for the host, and the first join raises it to 2.
bool RedisMatchStore::Create(MatchRecord& m, double /*now*/) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The values are read by position in the script, so their order here must stay in step with its
  // ARGV list.
  RedisReply r = redis_.Eval(kCreate, {prefix_ + ":nextId", prefix_ + ":matches"},
                             {prefix_, std::to_string(ttlMs_), m.name, std::to_string(m.maxSize),
                              m.advertise ? "1" : "0", m.password, std::to_string(m.domain), std::to_string(m.eloScore),
                              m.hostAddress, std::to_string(m.hostPort), m.hostToken});
  // On failure the caller's record is left as it was.
  if (!r.ok() || r.asInt(0) <= 0) return false;
  m.networkId = static_cast<uint64_t>(r.asInt());
  m.hostNodeId = 1;
  m.currentSize = 1;
  return true;
}

bool RedisMatchStore::List(const ListQuery& q, double /*now*/, std::vector<MatchRecord>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  out.clear();
  // The score of each id is the id itself, so matches come back in the order they were created.
  RedisReply ids = redis_.Command({"ZRANGE", prefix_ + ":matches", "0", "-1"});
  if (!ids.ok()) return false;
  // TIME goes first, so its answer is reply 0 and match i has its hash at 1 + 2i and its nodes at
  // 2 + 2i; match 2 uses replies 5 and 6.
  std::vector<std::vector<std::string>> cmds{{"TIME"}};
  for (const RedisReply& id : ids.elements) {
    cmds.push_back({"HGETALL", prefix_ + ":match:" + id.text()});
    cmds.push_back({"HVALS", prefix_ + ":nodes:" + id.text()});
  }
  std::vector<RedisReply> replies = redis_.Pipeline(cmds);
  if (replies.empty() || !replies[0].ok()) return false;
  // TIME answers with seconds and microseconds: 100 and 250000 give 100250 ms. Joins are stamped
  // from the same clock, so this machine's clock does not matter.
  long long now = replies[0].elements.size() == 2
                      ? replies[0].elements[0].asInt() * 1000 + replies[0].elements[1].asInt() / 1000
                      : 0;
  std::string filter = Lower(q.nameFilter);
  std::vector<std::vector<std::string>> gone;
  int skip = q.page * q.pageSize;
  for (size_t i = 0; i < ids.elements.size(); ++i) {
    const RedisReply& hash = replies[1 + 2 * i];
    const RedisReply& nodes = replies[2 + 2 * i];
    // One failed hash ends the whole listing; out may already hold earlier matches, so callers
    // must go by the result.
    if (!hash.ok()) return false;
    auto fields = hash.pairs();
    if (fields.empty()) {  // its host stopped its heartbeats
      // Only noted here and removed after the loop. Ids are not reused, so a late removal cannot
      // hit a newer match.
      gone.push_back({"ZREM", prefix_ + ":matches", ids.elements[i].text()});
      continue;
    }
    // A field that is absent reads as an empty string, which atoi turns into 0.
    std::map<std::string, std::string> f(fields.begin(), fields.end());
    MatchRecord m;
    m.networkId = static_cast<uint64_t>(ids.elements[i].asInt());
    m.name = f["name"];
    m.maxSize = std::atoi(f["size"].c_str());
    m.advertise = f["advertise"] == "1";
    m.password = f["password"];
    m.domain = std::atoi(f["domain"].c_str());
    m.hostAddress = f["address"];
    m.hostPort = static_cast<uint16_t>(std::atoi(f["port"].c_str()));
    int recent = 0;
    for (const RedisReply& n : nodes.elements) {
      std::string v = n.text();
      // A node is stored as its token, a space and the join time, so "ab12 5000" gives 5000.
      // Without a space the time is 0, which counts as long past.
      size_t space = v.rfind(' ');
      long long at = space == std::string::npos ? 0 : std::atoll(v.c_str() + space + 1);
      if (now - at < ReserveMs()) ++recent;
    }
    // The same rule as matchSize in the scripts; the two must change together or List and Join
    // will disagree about which matches are full.
    m.currentSize = std::max(std::atoi(f["reported"].c_str()), 1 + recent);
    if (!m.advertise || m.domain != q.domain) continue;
    if (q.filterOutPrivate && !m.password.empty()) continue;
    if (!filter.empty() && Lower(m.name).find(filter) == std::string::npos) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    // The loop goes on after the page is full, so that expired ids further along are still
    // collected.
    if (static_cast<int>(out.size()) < q.pageSize) out.push_back(std::move(m));
  }
  // The replies are not needed: an id that stays in the set is found again by the next listing.
  if (!gone.empty()) redis_.Pipeline(gone);
  return true;
}

// The script checks the match, password and size and reserves the place in one step, so two
// joiners cannot both take the last one. With size 2 and only the host present, the first gets a
// current size of 2 and the second gets "full". The nodes hash is given the match's remaining
// lifetime, so both expire together.
JoinResult RedisMatchStore::Join(uint64_t networkId, int domain, const std::string& password, double /*now*/) {
  std::lock_guard<std::mutex> lock(mutex_);
  JoinResult result;
  // Made before the outcome is known because the script stores it. It must not contain a space,
  // since a space separates it from the join time.
  std::string token = NewToken();
  RedisReply r = redis_.Eval(kJoin, {}, {prefix_, std::to_string(networkId), std::to_string(domain), password, token,
                                         std::to_string(ReserveMs())});
  if (!r.ok() || r.elements.empty()) {
    result.status = JoinResult::Status::Unavailable;
    return result;
  }
  std::string what = r.elements[0].text();
  if (what == "password") result.status = JoinResult::Status::WrongPassword;
  else if (what == "full") result.status = JoinResult::Status::Full;
  else if (what != "ok" || r.elements.size() < 5) result.status = JoinResult::Status::NoSuchMatch;
  // A join answers with five elements: "ok", node id, address, port and new size. A shorter "ok"
  // has already been set to NoSuchMatch above, so the indexing below stays in range.
  if (what != "ok" || r.elements.size() < 5) return result;
  result.status = JoinResult::Status::Joined;
  result.nodeId = static_cast<uint64_t>(r.elements[1].asInt());
  result.nodeToken = token;
  // Only the fields set here are filled in; the name, maximum size and password are not sent back.
  result.match.networkId = networkId;
  result.match.hostAddress = r.elements[2].text();
  result.match.hostPort = static_cast<uint16_t>(r.elements[3].asInt());
  result.match.currentSize = static_cast<int>(r.elements[4].asInt());
  result.match.domain = domain;
  return result;
}

// The match, its nodes and its id in the set go together, so a destroyed match leaves nothing for
// List to clear. A match in another domain answers like one that does not exist, before the token
// is looked at.
StoreStatus RedisMatchStore::Destroy(uint64_t networkId, int domain, const std::string& hostToken) {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusOf(redis_.Eval(kDestroy, {prefix_ + ":matches"},
                              {prefix_, std::to_string(networkId), std::to_string(domain), hostToken}));
}

// The token may be the node's own, read up to the first space of its stored value, or the host's.
// An unknown node gives NoSuchMatch. The reported size drops by one but not below 1.
StoreStatus RedisMatchStore::Drop(uint64_t networkId, uint64_t nodeId, int domain, const std::string& token) {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusOf(redis_.Eval(
      kDrop, {}, {prefix_, std::to_string(networkId), std::to_string(nodeId), std::to_string(domain), token}));
}

// The flag is stored as the text "1" or "0", and List treats only "1" as advertised.
StoreStatus RedisMatchStore::SetAdvertise(uint64_t networkId, bool advertise, int domain, const std::string& hostToken) {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusOf(redis_.Eval(
      kAdvertise, {}, {prefix_, std::to_string(networkId), advertise ? "1" : "0", std::to_string(domain), hostToken}));
}

// Restarts the full lifetime of both the match and its nodes. Once the match has expired its token
// is gone too, so a late heartbeat gets NoSuchMatch and cannot revive it. A size below 1 renews
// the match without changing the reported size.
StoreStatus RedisMatchStore::Heartbeat(uint64_t networkId, const std::string& hostToken, int currentSize,
                                       double /*now*/) {
  std::lock_guard<std::mutex> lock(mutex_);
  return statusOf(redis_.Eval(kHeartbeat, {}, {prefix_, std::to_string(networkId), hostToken,
                                               std::to_string(currentSize), std::to_string(ttlMs_)}));
}

void RedisMatchStore::Expire(double /*now*/) {
  // Redis forgets a silent host's match by the key's own expiry; the list forgets its entry.
}

// Ids of expired matches can stay in the set until a listing clears them, so each one is checked
// with EXISTS instead of counting the set.
size_t RedisMatchStore::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  RedisReply ids = redis_.Command({"ZRANGE", prefix_ + ":matches", "0", "-1"});
  // An unreachable Redis therefore looks the same as having no matches.
  if (!ids.ok()) return 0;
  std::vector<std::vector<std::string>> cmds;
  for (const RedisReply& id : ids.elements) cmds.push_back({"EXISTS", prefix_ + ":match:" + id.text()});
  size_t n = 0;
  // Each comparison adds 1 or 0, so a failed reply that reads as 0 is not counted.
  for (const RedisReply& r : redis_.Pipeline(cmds)) n += r.asInt() > 0;
  return n;
}

}  // namespace wv::mm
