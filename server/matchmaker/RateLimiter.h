#pragma once
// Requests per second per address (a token bucket each), thread-safe.
#include <map>
#include <mutex>
#include <string>

namespace wv::mm {

class RateLimiter {
 public:
  // `perSecond` sustained, twice that as a burst; 0 turns the limit off.
  explicit RateLimiter(double perSecond = 20) : rate_(perSecond) {}
  bool Allow(const std::string& address, double now);
  double rate() const { return rate_; }

 private:
  struct Bucket {
    double tokens = 0, last = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  double rate_;
  double lastSweep_ = 0;
};

}  // namespace wv::mm
