#pragma once
// Sends analytics events to an HTTP collector in batches: a POST of a JSON
// array of event objects. A batch goes when it is full or its oldest event has
// waited `flushSeconds` of real time; one batch is in flight at a time. A
// failed batch is put back and tried again after `flushSeconds`; at most
// `maxQueued` events wait (the oldest are dropped beyond that). Nothing of this
// is seen by the code that reports events.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace wv {

class AnalyticsCollector {
 public:
  struct Options {
    std::string address;  // where batches are POSTed
    size_t batchSize = 20;
    double flushSeconds = 10;
    size_t maxQueued = 1000;
    double timeoutSeconds = 15;
  };

  explicit AnalyticsCollector(Options options);
  ~AnalyticsCollector();

  void Add(std::string eventJson, double now);
  // Sends a batch when one is due (`now` in real seconds).
  void Update(double now);

  size_t queued() const { return queue_.size(); }
  bool sending() const { return sending_; }
  size_t dropped() const { return dropped_; }

 private:
  void Send();

  Options options_;
  std::deque<std::string> queue_;
  double oldestAt_ = 0;  // when the oldest queued event was added
  double retryAt_ = 0;   // after a failure, nothing goes before this
  double now_ = 0;       // the time of the last Update
  bool sending_ = false;
  size_t dropped_ = 0;
  std::shared_ptr<bool> alive_;  // callbacks check it: the collector may go first
};

}  // namespace wv
