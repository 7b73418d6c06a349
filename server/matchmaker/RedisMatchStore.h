#pragma once
// The matchmaker's matches in Redis, shared by every matchmaker process that
// uses the same Redis and key prefix. Each match is a hash that lives as long
// as its host's heartbeats (the key's expiry), with a hash of its joined
// nodes beside it and a sorted set that lists the matches in the order they
// were made. Every change is one Lua script (atomic on the server), timed by
// the Redis server's clock so processes agree on it.
//   PREFIX:nextId        the last network id handed out
//   PREFIX:matches       sorted set of network ids
//   PREFIX:match:ID      hash: name, size, advertise, password, domain, elo, address, port, token, reported, nextNode
//   PREFIX:nodes:ID      hash: node id -> "TOKEN MILLISECONDS"
#include <mutex>
#include <string>

#include "server/matchmaker/MatchStore.h"
#include "server/redis/RedisClient.h"

namespace wv::mm {

class RedisMatchStore : public MatchStore {
 public:
  RedisMatchStore(std::string prefix, double expirySeconds);
  // Connects to "HOST:PORT"; false with `error` when Redis cannot be reached.
  bool Connect(const std::string& address, std::string& error);

  bool Create(MatchRecord& match, double now) override;
  bool List(const ListQuery& query, double now, std::vector<MatchRecord>& out) override;
  JoinResult Join(uint64_t networkId, int domain, const std::string& password, double now) override;
  StoreStatus Destroy(uint64_t networkId, int domain, const std::string& hostToken) override;
  StoreStatus Drop(uint64_t networkId, uint64_t nodeId, int domain, const std::string& token) override;
  StoreStatus SetAdvertise(uint64_t networkId, bool advertise, int domain, const std::string& hostToken) override;
  StoreStatus Heartbeat(uint64_t networkId, const std::string& hostToken, int currentSize, double now) override;
  void Expire(double now) override;
  size_t count() override;

 private:
  std::string key(const std::string& part, uint64_t id) const;
  StoreStatus statusOf(const RedisReply& r) const;

  std::string prefix_;
  long long ttlMs_;
  std::mutex mutex_;  // one connection, one command at a time
  RedisClient redis_;
};

}  // namespace wv::mm
