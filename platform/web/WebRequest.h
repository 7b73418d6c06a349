#pragma once
// An HTTP request as game code makes it: built and sent on the main thread,
// run off it, and finished on the main thread at the start of a frame, where
// its completion callback runs and awaiting routines see it done.
//
//   auto req = WebRequest::Get(address + "/json");
//   req->Send([](WebRequest& r) { if (r.succeeded()) use(r.text()); });
//   ... or inside a routine:  co_await req->Completion();
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Routine.h"
#include "web/HttpClient.h"

namespace wv {

class WebService;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using DoneCallback = std::function<void(WebRequest&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/json");

  // Options, before Send. Defaults come from the settings "web.timeoutSeconds"
  // (30) and "web.maxResponseBytes" (8 MiB).
  WebRequest& SetTimeout(double seconds);
  WebRequest& SetMaxResponseBytes(size_t bytes);
  WebRequest& SetHeader(std::string name, std::string value);

  // Starts the transfer once; `onDone` runs on the main thread when it ends.
  // Without a running web service it ends at once with a network error.
  void Send(DoneCallback onDone = {});
  // Stops a running transfer; it then ends as a network error ("cancelled").
  void Abort();

  // For routines: co_await request->Completion();
  WaitUntil Completion() const;

  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && response_.outcome == HttpOutcome::Success; }
  bool isNetworkError() const { return done_ && response_.outcome == HttpOutcome::NetworkError; }
  bool isHttpError() const { return done_ && response_.outcome == HttpOutcome::HttpError; }
  long responseCode() const { return response_.status; }
  // The answer's body as text and as bytes (also kept for error statuses).
  const std::string& text() const { return response_.body; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(response_.body.data()), response_.body.size()};
  }
  // Why it failed ("HTTP error 404", "Couldn't connect to server" …); empty on success.
  const std::string& error() const { return response_.error; }
  const std::string& url() const { return options_.url; }
  const HttpRequestOptions& options() const { return options_; }

 private:
  friend class WebService;
  explicit WebRequest(HttpRequestOptions opts) : options_(std::move(opts)) {}
  void Finish(HttpResponse response);

  HttpRequestOptions options_;
  DoneCallback onDone_;
  HttpResponse response_;
  uint64_t transferId_ = 0;
  bool sent_ = false;
  bool done_ = false;
};

}  // namespace wv
