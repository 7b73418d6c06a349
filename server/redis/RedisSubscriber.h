#pragma once
// Listens to Redis channels on a thread of its own (a subscribed connection
// can do nothing else) and hands each message to a callback on that thread;
// callers queue what they get for their own loop. Reconnects and subscribes
// again when the connection drops.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wv {

class RedisSubscriber {
 public:
  using Handler = std::function<void(const std::string& channel, const std::string& message)>;

  RedisSubscriber() = default;
  ~RedisSubscriber();
  RedisSubscriber(const RedisSubscriber&) = delete;
  RedisSubscriber& operator=(const RedisSubscriber&) = delete;

  // Starts listening to `channels` at HOST:PORT. False with `error` when the
  // first connection fails.
  bool Start(const std::string& host, int port, std::vector<std::string> channels, Handler handler,
             std::string& error);
  void Stop();
  // True once the subscriptions are confirmed by the server.
  bool subscribed() const { return subscribed_; }

 private:
  void run();
  std::string host_;
  int port_ = 0;
  std::vector<std::string> channels_;
  Handler handler_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> subscribed_{false};
  void* ctx_ = nullptr;  // the live context (the thread owns it while it runs)
};

}  // namespace wv
