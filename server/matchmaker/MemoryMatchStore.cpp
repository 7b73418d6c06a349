/*
 * Keeps matches in a map ordered by id, with one mutex held for the whole of each operation.
 * Create, List and Join first remove matches whose host has been silent too long; the other calls
 * act on whatever is still stored. Time is passed in by the caller in seconds, so heartbeats,
 * joins and expiry must all be measured on the same clock. Sizes are worked out on demand from the
 * host's reports and the recent joins.
 */
#include "server/matchmaker/MemoryMatchStore.h"

#include <algorithm>
#include <cctype>

namespace wv::mm {

// Four 32-bit draws give 32 hex digits, lowest digit of each draw first: 0x1234abcd becomes
// "dcba4321". The function has its own lock because all callers share the one random device.
std::string NewToken() {
  static std::mutex m;
  static std::random_device device;
  std::lock_guard<std::mutex> lock(m);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = device();
    for (int k = 0; k < 8; ++k) out.push_back(hex[(v >> (4 * k)) & 15]);
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A join holds a place until the reservation window passes, by which time the host's reports
// should include it. With a reported size of 1 and two recent joins the size is max(1, 3) = 3.
int MemoryMatchStore::sizeOf(const Entry& e, double now) const {
  int recent = 0;
  for (auto& [id, n] : e.nodes)
    if (now - n.joinedAt < kJoinReservationSeconds) ++recent;
  return std::max(e.reportedSize, 1 + recent);
}

void MemoryMatchStore::expireLocked(double now) {
  for (auto it = matches_.begin(); it != matches_.end();) {
    // The comparison is strict: with an expiry of 6, a heartbeat at 10 still counts at 16 and
    // lapses just after. erase returns the next iterator, so the loop must not advance again.
    if (now - it->second.lastHeartbeat > expiry_) it = matches_.erase(it);
    else ++it;
  }
}

bool MemoryMatchStore::Create(MatchRecord& match, double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  expireLocked(now);
  // The id goes into the caller's record before the copy is stored, so both carry it.
  match.networkId = nextId_++;
  match.hostNodeId = 1;
  match.currentSize = 1;
  Entry e;
  e.match = match;
  e.lastHeartbeat = now;
  matches_[match.networkId] = std::move(e);
  return true;
}

bool MemoryMatchStore::List(const ListQuery& q, double now, std::vector<MatchRecord>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  expireLocked(now);
  std::string filter = Lower(q.nameFilter);
  out.clear();
  // Pages count from zero and only matches that pass the filters use up the skip: page 2 of 10
  // passes over 20 matching entries, not 20 stored ones.
  int skip = q.page * q.pageSize;
  for (auto& [id, e] : matches_) {
    const MatchRecord& m = e.match;
    if (!m.advertise || m.domain != q.domain) continue;
    if (q.filterOutPrivate && !m.password.empty()) continue;
    if (!filter.empty() && Lower(m.name).find(filter) == std::string::npos) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    MatchRecord r = m;
    r.currentSize = sizeOf(e, now);
    out.push_back(std::move(r));
    if (static_cast<int>(out.size()) >= q.pageSize) break;
  }
  return true;
}

JoinResult MemoryMatchStore::Join(uint64_t networkId, int domain, const std::string& password, double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  expireLocked(now);
  JoinResult r;
  auto it = matches_.find(networkId);
  if (it == matches_.end() || it->second.match.domain != domain) return r;
  Entry& e = it->second;
  // The password is checked before the size, so a wrong one gets WrongPassword even when the match
  // is full.
  if (e.match.password != password) {
    r.status = JoinResult::Status::WrongPassword;
    return r;
  }
  // With maxSize 2, a new match has size 1 and admits one joiner; a second within the window sees
  // 1 + 1 = 2 and gets Full.
  if (sizeOf(e, now) >= e.match.maxSize) {
    r.status = JoinResult::Status::Full;
    return r;
  }
  r.status = JoinResult::Status::Joined;
  r.nodeId = e.nextNode++;
  r.nodeToken = NewToken();
  e.nodes[r.nodeId] = Node{r.nodeToken, now};
  r.match = e.match;
  r.match.currentSize = sizeOf(e, now);
  return r;
}

StoreStatus MemoryMatchStore::Destroy(uint64_t networkId, int domain, const std::string& hostToken) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = matches_.find(networkId);
  if (it == matches_.end() || it->second.match.domain != domain) return StoreStatus::NoSuchMatch;
  if (hostToken != it->second.match.hostToken) return StoreStatus::NotAllowed;
  matches_.erase(it);
  return StoreStatus::Ok;
}

StoreStatus MemoryMatchStore::Drop(uint64_t networkId, uint64_t nodeId, int domain, const std::string& token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = matches_.find(networkId);
  if (it == matches_.end() || it->second.match.domain != domain) return StoreStatus::NoSuchMatch;
  Entry& e = it->second;
  auto node = e.nodes.find(nodeId);
  if (node == e.nodes.end()) return StoreStatus::NoSuchMatch;
  if (token != node->second.token && token != e.match.hostToken) return StoreStatus::NotAllowed;
  e.nodes.erase(node);
  // The host's next valid report overwrites this figure. It stays at 1 or more because the host
  // itself counts.
  if (e.reportedSize > 1) --e.reportedSize;
  return StoreStatus::Ok;
}

StoreStatus MemoryMatchStore::SetAdvertise(uint64_t networkId, bool advertise, int domain,
                                           const std::string& hostToken) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = matches_.find(networkId);
  if (it == matches_.end() || it->second.match.domain != domain) return StoreStatus::NoSuchMatch;
  if (hostToken != it->second.match.hostToken) return StoreStatus::NotAllowed;
  it->second.match.advertise = advertise;
  return StoreStatus::Ok;
}

StoreStatus MemoryMatchStore::Heartbeat(uint64_t networkId, const std::string& hostToken, int currentSize,
                                        double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = matches_.find(networkId);
  if (it == matches_.end()) return StoreStatus::NoSuchMatch;
  if (hostToken != it->second.match.hostToken) return StoreStatus::NotAllowed;
  it->second.lastHeartbeat = now;
  // A size below 1 leaves the last report in place, but the heartbeat still renews the match.
  if (currentSize >= 1) it->second.reportedSize = currentSize;
  return StoreStatus::Ok;
}

void MemoryMatchStore::Expire(double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  expireLocked(now);
}

size_t MemoryMatchStore::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return matches_.size();
}

}  // namespace wv::mm
