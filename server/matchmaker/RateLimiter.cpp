/*
 * Refills an address's bucket by the time passed since its last request, then takes one token or
 * refuses.
 */
#include "server/matchmaker/RateLimiter.h"

#include <algorithm>

namespace wv::mm {

bool RateLimiter::Allow(const std::string& address, double now) {
  if (rate_ <= 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  // Addresses quiet long enough to be full again are forgotten.
  if (now - lastSweep_ > 60) {
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      // An empty bucket refills in 2 seconds at any rate, so dropping one after 12 loses nothing.
      if (now - it->second.last > 12) it = buckets_.erase(it);
      else ++it;
    }
  }
  auto [it, fresh] = buckets_.try_emplace(address);
  Bucket& b = it->second;
  if (fresh) {
    b.tokens = 2 * rate_;
    b.last = now;
  }
  b.tokens = std::min(2 * rate_, b.tokens + (now - b.last) * rate_);
  b.last = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace wv::mm
