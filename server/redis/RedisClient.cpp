/*
 * Turns hiredis calls into plain RedisReply values over one connection that is opened again on
 * demand. Each command path starts with ensure(), which keeps the live context or connects with
 * the address and timeout saved by Connect; a failed exchange goes through drop(), so the next
 * command starts on a new connection. Eval builds on Command and on a cache of script hashes that
 * holds for one connection. Callers tell failures apart by type: None means no usable reply, Error
 * means Redis itself refused.
 */
#include "server/redis/RedisClient.h"

#include <hiredis/hiredis.h>

#include <sys/time.h>

namespace wv {

namespace {

// Copies the whole tree, array elements by recursion, so the hiredis reply can be freed right
// after. A null reply becomes None.
RedisReply convert(const redisReply* r) {
  RedisReply out;
  if (!r) return out;
  switch (r->type) {
    case REDIS_REPLY_NIL: out.type = RedisReply::Type::Nil; break;
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::String;
      // The length is passed because a value may hold zero bytes, where a C string copy would
      // stop.
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::Status;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::Error;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      out.elements.reserve(r->elements);
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(convert(r->element[i]));
      break;
    default: out.type = RedisReply::Type::Error; out.str = "unexpected reply type"; break;
  }
  return out;
}

// 1500 ms becomes 1 s and 500000 us; tv_usec has to stay below one million, hence the split.
timeval toTimeval(int ms) {
  timeval tv;
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return tv;
}

}  // namespace

std::string RedisReply::text() const {
  if (type == Type::String || type == Type::Status) return str;
  if (type == Type::Integer) return std::to_string(integer);
  return {};
}

// Strict parse: "-42" skips the sign, builds 4 then 42 and is negated at the end; "", "-", "12a"
// and Status replies give the fallback.
int64_t RedisReply::asInt(int64_t fallback) const {
  if (type == Type::Integer) return integer;
  if (type != Type::String || str.empty() || str.size() > 19) return fallback;
  int64_t v = 0;
  size_t i = 0;
  bool neg = str[0] == '-';
  if (neg) i = 1;
  if (i >= str.size()) return fallback;
  for (; i < str.size(); ++i) {
    if (str[i] < '0' || str[i] > '9') return fallback;
    v = v * 10 + (str[i] - '0');
  }
  return neg ? -v : v;
}

std::vector<std::pair<std::string, std::string>> RedisReply::pairs() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (type != Type::Array) return out;
  // An unpaired last element is dropped: five elements give two pairs.
  for (size_t i = 0; i + 1 < elements.size(); i += 2) out.emplace_back(elements[i].text(), elements[i + 1].text());
  return out;
}

bool ParseRedisAddress(const std::string& text, std::string& host, int& port) {
  // Splitting at the last colon lets the host hold colons itself: "::1:6379" gives "::1" and 6379.
  // The outputs are written only on success.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  long p = 0;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    p = p * 10 + (text[i] - '0');
    // Tested after each digit so a long run of digits cannot overflow p; 70000 is refused at its
    // fifth digit.
    if (p > 65535) return false;
  }
  if (p < 1) return false;
  host = text.substr(0, colon);
  port = static_cast<int>(p);
  return true;
}

RedisClient::RedisClient() = default;

RedisClient::~RedisClient() {
  if (ctx_) redisFree(ctx_);
}

bool RedisClient::Connect(const std::string& hostPort, int timeoutMs, std::string& error) {
  std::string host;
  int port = 0;
  if (!ParseRedisAddress(hostPort, host, port)) {
    error = "\"" + hostPort + "\" is not HOST:PORT";
    return false;
  }
  return Connect(host, port, timeoutMs, error);
}

bool RedisClient::Connect(const std::string& host, int port, int timeoutMs, std::string& error) {
  // Saved before the attempt, so after a failed Connect a later command still tries this address.
  host_ = host;
  port_ = port;
  timeoutMs_ = timeoutMs;
  if (ctx_) {
    redisFree(ctx_);
    ctx_ = nullptr;
  }
  if (!ensure()) {
    error = error_;
    return false;
  }
  return true;
}

bool RedisClient::ensure() {
  if (ctx_) return true;
  if (host_.empty()) {
    error_ = "not connected";
    return false;
  }
  redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, toTimeval(timeoutMs_));
  if (!c || c->err) {
    error_ = "cannot reach Redis at " + host_ + ":" + std::to_string(port_) + (c ? std::string(": ") + c->errstr : "");
    if (c) redisFree(c);
    return false;
  }
  redisSetTimeout(c, toTimeval(timeoutMs_));
  ctx_ = c;
  // The server behind a new connection may have restarted and lost its scripts, so their hashes
  // are learnt again.
  scriptShas_.clear();
  return true;
}

void RedisClient::drop(const std::string& why) {
  error_ = why;
  if (ctx_) {
    redisFree(ctx_);
    ctx_ = nullptr;
  }
}

RedisReply RedisClient::Command(const std::vector<std::string_view>& args) {
  if (args.empty() || !ensure()) return {};
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  argv.reserve(args.size());
  lens.reserve(args.size());
  for (auto a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  auto* r = static_cast<redisReply*>(redisCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()));
  if (!r) {
    // The message is built from ctx_ before drop() frees it.
    drop(std::string("Redis: ") + (ctx_->errstr[0] ? ctx_->errstr : "connection lost"));
    return {};
  }
  RedisReply out = convert(r);
  freeReplyObject(r);
  if (out.type == RedisReply::Type::Error) error_ = out.str;
  return out;
}

// Queues everything, then reads the replies in the same order, so out[i] answers commands[i]. An
// Error reply stays in its slot and does not change lastError().
std::vector<RedisReply> RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::vector<RedisReply> out(commands.size());
  if (commands.empty() || !ensure()) return out;
  for (auto& cmd : commands) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (auto& a : cmd) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    if (redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK) {
      // Dropping the connection also discards the commands already queued; left there, their
      // replies would be taken for those of the next command.
      drop("Redis: cannot queue a command");
      return out;
    }
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
      drop(std::string("Redis: ") + (ctx_ && ctx_->errstr[0] ? ctx_->errstr : "connection lost"));
      // Replies already read are given up too, so None here does not prove that a command did not
      // run.
      return std::vector<RedisReply>(commands.size());
    }
    out[i] = convert(static_cast<redisReply*>(raw));
    freeReplyObject(raw);
  }
  return out;
}

RedisReply RedisClient::Eval(const RedisScript& script, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args) {
  // The second round serves the NOSCRIPT case: the stale hash is erased, the script loaded again
  // and run once more. A lost connection is returned as None without a retry, since the script may
  // have run.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensure()) return {};
    auto it = scriptShas_.find(script.source());
    if (it == scriptShas_.end()) {
      RedisReply sha = Command({"SCRIPT", "LOAD", script.source()});
      if (sha.type != RedisReply::Type::String) return sha;
      it = scriptShas_.emplace(script.source(), sha.str).first;
    }
    // argv holds views into the cached hash and nkeys, so both must stay alive until Command
    // returns.
    std::vector<std::string_view> argv = {"EVALSHA", it->second};
    std::string nkeys = std::to_string(keys.size());
    argv.push_back(nkeys);
    for (auto& k : keys) argv.push_back(k);
    for (auto& a : args) argv.push_back(a);
    RedisReply r = Command(argv);
    if (r.type == RedisReply::Type::Error && r.str.rfind("NOSCRIPT", 0) == 0) {
      scriptShas_.erase(script.source());
      continue;
    }
    return r;
  }
  return {};
}

}  // namespace wv
