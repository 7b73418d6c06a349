#pragma once
// A synchronous Redis client on hiredis. Commands are argument lists (binary
// safe); replies are plain values. A connection that fails is reopened on the
// next command. Not thread-safe: give each thread its own client.
//
//   RedisClient redis;
//   if (!redis.Connect("127.0.0.1", 6379, 500, err)) ...
//   redis.Command({"SET", "key", "value", "PX", "1000"});
//   RedisReply r = redis.Command({"HGETALL", "room:1"});
//   // several commands in one round trip:
//   auto replies = redis.Pipeline({{"INCR", "a"}, {"GET", "b"}});
//   // a Lua script, sent once and then run by its hash:
//   RedisScript reserve("return redis.call('INCR', KEYS[1])");
//   redis.Eval(reserve, {"seats"}, {});
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace wv {

struct RedisReply {
  enum class Type { None, Nil, Integer, String, Status, Error, Array };
  Type type = Type::None;  // None: no reply (the connection failed)
  int64_t integer = 0;
  std::string str;         // String, Status, Error
  std::vector<RedisReply> elements;

  bool ok() const { return type != Type::None && type != Type::Error; }
  bool isNil() const { return type == Type::Nil; }
  // The reply as text (String, Status; an Integer as digits), else "".
  std::string text() const;
  // The reply as a number (Integer, or a String of digits), else `fallback`.
  int64_t asInt(int64_t fallback = 0) const;
  // An array of field, value pairs (HGETALL) as pairs.
  std::vector<std::pair<std::string, std::string>> pairs() const;
};

// A Lua script; Eval loads it once per connection and then runs it by the
// hash the server gave (loading it again when the server forgot it).
class RedisScript {
 public:
  explicit RedisScript(std::string source) : source_(std::move(source)) {}
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

class RedisClient {
 public:
  RedisClient();
  ~RedisClient();
  RedisClient(const RedisClient&) = delete;
  RedisClient& operator=(const RedisClient&) = delete;

  // Connects to HOST:PORT within `timeoutMs` (also the timeout of each
  // command later). False with `error` set when it cannot.
  bool Connect(const std::string& host, int port, int timeoutMs, std::string& error);
  bool Connect(const std::string& hostPort, int timeoutMs, std::string& error);
  bool connected() const { return ctx_ != nullptr; }
  const std::string& lastError() const { return error_; }

  RedisReply Command(const std::vector<std::string_view>& args);
  RedisReply Command(std::initializer_list<std::string_view> args) {
    return Command(std::vector<std::string_view>(args));
  }
  // All commands in one round trip; one reply each (None for all when the
  // connection failed).
  std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
  RedisReply Eval(const RedisScript& script, const std::vector<std::string>& keys,
                  const std::vector<std::string>& args);

 private:
  bool ensure();
  void drop(const std::string& why);
  redisContext* ctx_ = nullptr;
  std::string host_;
  int port_ = 0;
  int timeoutMs_ = 500;
  std::string error_;
  std::map<std::string, std::string> scriptShas_;  // source -> hash on this connection
};

// "HOST:PORT" (port 1..65535); false when it does not parse.
bool ParseRedisAddress(const std::string& text, std::string& host, int& port);

}  // namespace wv
