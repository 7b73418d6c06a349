#pragma once
// Where the matchmaker keeps its matches: in this process (MemoryMatchStore)
// or in Redis when several matchmakers share them. Every operation is one
// atomic step, so concurrent requests never see half a change.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wv::mm {

struct MatchRecord {
  uint64_t networkId = 0;
  std::string name;
  int maxSize = 0;
  bool advertise = true;
  std::string password;
  int domain = 0;
  int eloScore = 0;
  std::string hostAddress;  // as the matchmaker saw the host (or as it announced itself)
  uint16_t hostPort = 0;
  std::string hostToken;
  uint64_t hostNodeId = 1;
  int currentSize = 1;      // the host and the joiners it reports or that joined lately
};

struct ListQuery {
  int page = 0;
  int pageSize = 20;
  std::string nameFilter;  // matches whose name contains it, ignoring case
  bool filterOutPrivate = false;
  int domain = 0;
};

// What a join found, or why it failed.
struct JoinResult {
  enum class Status { Joined, NoSuchMatch, Full, WrongPassword, Unavailable } status = Status::NoSuchMatch;
  MatchRecord match;
  uint64_t nodeId = 0;
  std::string nodeToken;
};

enum class StoreStatus { Ok, NoSuchMatch, NotAllowed, Unavailable };

class MatchStore {
 public:
  virtual ~MatchStore() = default;
  // Stores a new match (its id and the host's node id are filled in); false when the store is unavailable.
  virtual bool Create(MatchRecord& match, double now) = 0;
  // False when the store is unavailable.
  virtual bool List(const ListQuery& query, double now, std::vector<MatchRecord>& out) = 0;
  virtual JoinResult Join(uint64_t networkId, int domain, const std::string& password, double now) = 0;
  virtual StoreStatus Destroy(uint64_t networkId, int domain, const std::string& hostToken) = 0;
  // The host (its token) or the node itself (its own token) may drop a node.
  virtual StoreStatus Drop(uint64_t networkId, uint64_t nodeId, int domain, const std::string& token) = 0;
  virtual StoreStatus SetAdvertise(uint64_t networkId, bool advertise, int domain, const std::string& hostToken) = 0;
  // Keeps the match alive; `currentSize` < 1 leaves the size as it was.
  virtual StoreStatus Heartbeat(uint64_t networkId, const std::string& hostToken, int currentSize, double now) = 0;
  // Matches whose host has been silent longer than the expiry go.
  virtual void Expire(double now) = 0;
  virtual size_t count() = 0;
};

// A random secret as hex (128 bits from the system's random device).
std::string NewToken();
// Lower case, for name filters.
std::string Lower(std::string s);

// How long a join counts toward a match's size before the host's own count takes over.
constexpr double kJoinReservationSeconds = 10;

}  // namespace wv::mm
