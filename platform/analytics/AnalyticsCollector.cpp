/*
 * Queues event strings and posts them joined into JSON arrays. The owner has to keep calling
 * Update, which decides when a batch is due and supplies the clock for retries. Send takes its
 * batch out of the queue and sets sending_, which holds back the next batch until the reply; a
 * failed batch returns to the front.
 */
#include "analytics/AnalyticsCollector.h"

#include <algorithm>
#include <vector>

#include "web/WebRequest.h"

namespace wv {

AnalyticsCollector::AnalyticsCollector(Options options)
    : options_(std::move(options)), alive_(std::make_shared<bool>(true)) {
  // A batch size of 0 would send empty arrays and never drain the queue; a limit below the batch
  // size would drop events before a batch could fill.
  if (options_.batchSize == 0) options_.batchSize = 1;
  if (options_.maxQueued < options_.batchSize) options_.maxQueued = options_.batchSize;
}

AnalyticsCollector::~AnalyticsCollector() = default;

void AnalyticsCollector::Add(std::string eventJson, double now) {
  if (queue_.empty()) oldestAt_ = now;
  queue_.push_back(std::move(eventJson));
  while (queue_.size() > options_.maxQueued) {
    queue_.pop_front();
    ++dropped_;
  }
}

void AnalyticsCollector::Update(double now) {
  now_ = now;
  if (sending_ || queue_.empty() || now < retryAt_) return;
  if (queue_.size() >= options_.batchSize || now - oldestAt_ >= options_.flushSeconds) Send();
}

void AnalyticsCollector::Send() {
  size_t n = std::min(queue_.size(), options_.batchSize);
  auto batch = std::make_shared<std::vector<std::string>>(queue_.begin(), queue_.begin() + static_cast<long>(n));
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
  std::string body = "[";
  for (size_t i = 0; i < batch->size(); ++i) {
    if (i) body += ",";
    body += (*batch)[i];
  }
  body += "]";
  sending_ = true;
  auto req = WebRequest::Post(options_.address, std::move(body), "application/json");
  req->SetTimeout(options_.timeoutSeconds);
  req->SetMaxResponseBytes(64 * 1024);
  std::weak_ptr<bool> alive = alive_;
  req->Send([this, alive, batch](WebRequest& r) {
    // Has to come before any member is touched: the reply may arrive after the collector is
    // destroyed, and `this` is then invalid.
    if (alive.expired()) return;
    sending_ = false;
    if (r.succeeded()) return;
    // Put the batch back in front, in order, and wait a full interval.
    queue_.insert(queue_.begin(), batch->begin(), batch->end());
    // Events may have been added during the send, so the limit is applied again: with a limit of
    // 1000, 990 waiting and 20 put back, the 10 oldest are dropped.
    while (queue_.size() > options_.maxQueued) {
      queue_.pop_front();
      ++dropped_;
    }
    retryAt_ = now_ + options_.flushSeconds;
  });
}

}  // namespace wv
