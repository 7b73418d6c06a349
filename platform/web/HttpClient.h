#pragma once
// HTTP transfers on one worker thread (libcurl's multi interface). Requests
// are queued from any thread; each finishes exactly once through the callback
// given with it, on the worker thread (or, when cancelled before it started,
// on the thread that cancelled it). Game code does not use this
// directly: WebRequest delivers the results on the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wv {

struct HttpRequestOptions {
  std::string method = "GET";  // GET, POST, HEAD
  std::string url;
  std::string body;            // sent for POST
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 30;  // the whole transfer, connection included
  size_t maxResponseBytes = 8u << 20;
};

enum class HttpOutcome {
  Success,       // an answer with a status below 400
  NetworkError,  // no usable answer: refused, unresolved, timed out, too large, cancelled
  HttpError,     // an answer with a status of 400 or more
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::NetworkError;
  long status = 0;   // the HTTP status, 0 without an answer
  std::string body;  // the answer's bytes (also kept for error statuses)
  std::string error; // why it failed; empty on success
};

class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse)>;

  HttpClient();
  // Cancels what is still running (their callbacks report "cancelled") and
  // stops the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues a transfer; returns its id for Cancel.
  uint64_t Start(HttpRequestOptions opts, Callback done);
  // Stops a queued or running transfer; its callback reports "cancelled".
  void Cancel(uint64_t id);

  // Number of transfers queued or running.
  size_t pending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wv
