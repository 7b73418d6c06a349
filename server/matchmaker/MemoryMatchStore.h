/*
 * Holds each match by id together with its joined nodes, all behind one mutex. The private helpers
 * take no lock themselves, so whoever calls them must already hold it.
 */
#pragma once
// The matchmaker's matches in this process: the embedded default.
#include <map>
#include <mutex>
#include <random>

#include "server/matchmaker/MatchStore.h"

namespace wv::mm {

class MemoryMatchStore : public MatchStore {
 public:
  explicit MemoryMatchStore(double expirySeconds = 6) : expiry_(expirySeconds) {}

  bool Create(MatchRecord& match, double now) override;
  bool List(const ListQuery& query, double now, std::vector<MatchRecord>& out) override;
  // The listed page as a value (tests and benchmarks).
  std::vector<MatchRecord> List(const ListQuery& query, double now) {
    // The result of the call below can be ignored because this class's List returns true on every
    // path.
    std::vector<MatchRecord> out;
    List(query, now, out);
    return out;
  }
  JoinResult Join(uint64_t networkId, int domain, const std::string& password, double now) override;
  StoreStatus Destroy(uint64_t networkId, int domain, const std::string& hostToken) override;
  StoreStatus Drop(uint64_t networkId, uint64_t nodeId, int domain, const std::string& token) override;
  StoreStatus SetAdvertise(uint64_t networkId, bool advertise, int domain, const std::string& hostToken) override;
  StoreStatus Heartbeat(uint64_t networkId, const std::string& hostToken, int currentSize, double now) override;
  void Expire(double now) override;
  size_t count() override;

 private:
  struct Node {
    std::string token;
    double joinedAt = 0;
  };
  struct Entry {
    MatchRecord match;
    double lastHeartbeat = 0;
    // Last size the host gave, itself included; it starts at 1 for the host alone.
    int reportedSize = 1;
    // The host is node 1, so joiners start at 2. The number only grows, so a dropped node's id is
    // not given out again.
    uint64_t nextNode = 2;
    std::map<uint64_t, Node> nodes;
  };
  int sizeOf(const Entry& e, double now) const;
  // Split from Expire because the mutex is not recursive: an operation that already holds it would
  // deadlock by calling Expire.
  void expireLocked(double now);

  std::mutex mutex_;
  std::map<uint64_t, Entry> matches_;
  uint64_t nextId_ = 1;
  double expiry_;
};


}  // namespace wv::mm
