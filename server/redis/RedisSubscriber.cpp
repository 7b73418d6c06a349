/*
 * Keeps a subscribed Redis connection on a background thread and passes each published message to
 * the handler. Start makes the first connection on the caller's thread, so its failure can be
 * reported, then gives the context to run(). That loop parses buffered replies, polls for more and
 * reconnects after a failure; messages published while it is disconnected are lost, as Redis does
 * not store them. Stop must join the thread before the context is freed.
 */
#include "server/redis/RedisSubscriber.h"

#include <hiredis/hiredis.h>

#include <poll.h>
#include <sys/time.h>

#include <chrono>

namespace wv {

namespace {

redisContext* connectAndSubscribe(const std::string& host, int port, const std::vector<std::string>& channels,
                                  std::string& error) {
  timeval tv{0, 500 * 1000};
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, tv);
  if (!c || c->err) {
    error = "cannot reach Redis at " + host + ":" + std::to_string(port);
    if (c) redisFree(c);
    return nullptr;
  }
  std::vector<const char*> argv = {"SUBSCRIBE"};
  // The byte length of "SUBSCRIBE"; argv and lens must stay in step.
  std::vector<size_t> lens = {9};
  for (auto& ch : channels) {
    argv.push_back(ch.data());
    lens.push_back(ch.size());
  }
  if (redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK) {
    error = "cannot subscribe";
    redisFree(c);
    return nullptr;
  }
  // Only sends the request; the server's confirmations are read later by run(), which then sets
  // subscribed_.
  int done = 0;
  while (!done)
    if (redisBufferWrite(c, &done) != REDIS_OK) {
      error = "cannot subscribe";
      redisFree(c);
      return nullptr;
    }
  return c;
}

}  // namespace

RedisSubscriber::~RedisSubscriber() { Stop(); }

bool RedisSubscriber::Start(const std::string& host, int port, std::vector<std::string> channels, Handler handler,
                            std::string& error) {
  // Ends an earlier thread first, since the fields set below are read by run() without a lock.
  Stop();
  host_ = host;
  port_ = port;
  channels_ = std::move(channels);
  handler_ = std::move(handler);
  redisContext* c = connectAndSubscribe(host_, port_, channels_, error);
  if (!c) return false;
  ctx_ = c;
  // Stop() above left this true; it must be cleared before the thread starts, or run() would
  // return at once.
  stop_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

// Can be called again, or without a Start. It must not be called from the handler, because the
// thread would then join itself.
void RedisSubscriber::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (ctx_) {
    redisFree(static_cast<redisContext*>(ctx_));
    ctx_ = nullptr;
  }
  subscribed_ = false;
}

void RedisSubscriber::run() {
  size_t confirmed = 0;
  while (!stop_) {
    auto* c = static_cast<redisContext*>(ctx_);
    if (!c) {
      std::string err;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      c = connectAndSubscribe(host_, port_, channels_, err);
      ctx_ = c;
      // A new connection confirms each channel again, so the count starts over.
      confirmed = 0;
      continue;
    }
    void* raw = nullptr;
    // Takes a reply from the buffer before polling: one read can bring several messages, and
    // polling first would leave the rest waiting for new data.
    if (redisReaderGetReply(c->reader, &raw) != REDIS_OK) raw = nullptr;
    if (!raw) {
      // Wait at most 200 ms for data, so Stop is seen.
      pollfd pfd{c->fd, POLLIN, 0};
      int n = poll(&pfd, 1, 200);
      if (n == 0) continue;
      if (n < 0 || redisBufferRead(c) != REDIS_OK) {
        redisFree(c);
        ctx_ = nullptr;
        subscribed_ = false;
      }
      continue;
    }
    auto* r = static_cast<redisReply*>(raw);
    if (r && r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[0]->type == REDIS_REPLY_STRING) {
      std::string kind(r->element[0]->str, r->element[0]->len);
      if (kind == "message" && r->element[1]->type == REDIS_REPLY_STRING &&
          r->element[2]->type == REDIS_REPLY_STRING) {
        std::string ch(r->element[1]->str, r->element[1]->len);
        std::string msg(r->element[2]->str, r->element[2]->len);
        if (handler_) handler_(ch, msg);
      } else if (kind == "subscribe") {
        // Redis confirms each channel separately, so with two channels the second confirmation
        // sets the flag.
        if (++confirmed >= channels_.size()) subscribed_ = true;
      }
    }
    if (r) freeReplyObject(r);
  }
}

}  // namespace wv
