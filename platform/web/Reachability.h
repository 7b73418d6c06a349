#pragma once
// Whether the internet looks reachable, checked off the main thread and
// cached; the web service installs it as the source of
// Network::internetReachability(). Without a probe address the check reads
// the kernel's route tables (Network::FromRouteTables). With a probe address,
// any HTTP answer from it within the probe timeout counts as reachable.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/NetworkReachability.h"

namespace wv {

class Reachability {
 public:
  struct Options {
    std::string probeAddress;        // empty: use the route tables
    double refreshSeconds = 5;       // a value older than this is re-checked on the next read
    double probeTimeoutSeconds = 3;
  };

  explicit Reachability(Options options);
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // The last known state (NotReachable before the first check ends). Never
  // blocks; a stale value schedules a fresh check.
  NetworkReachability Get();
  // Blocks until a check that starts after this call has ended, or the
  // timeout passes; returns the state then. For start-up and tests.
  NetworkReachability Refresh(double timeoutSeconds);
  uint64_t checksDone() const { return checks_.load(); }

 private:
  void Run();
  NetworkReachability Check() const;
  NetworkReachability Probe() const;
  void RequestCheck();

  Options options_;
  std::atomic<int> state_{static_cast<int>(NetworkReachability::NotReachable)};
  std::atomic<uint64_t> checks_{0};
  std::atomic<int64_t> lastCheckStartMs_{0};
  mutable std::atomic<bool> abort_{false};
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  bool requested_ = false, running_ = false, stopping_ = false;
  std::thread worker_;
};

}  // namespace wv
