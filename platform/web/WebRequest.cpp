/*
 * Builds a request from settings, hands it to the engine's WebService and records how it ended.
 * The factories fill options_, Send checks the headers and submits, and Finish stores the response
 * and runs the callback. A request that cannot be submitted goes through Finish as well, so its
 * callback runs before Send returns.
 */
#include "web/WebRequest.h"

#include <exception>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "web/WebService.h"

namespace wv {

namespace {

HttpRequestOptions DefaultOptions(std::string method, std::string url) {
  HttpRequestOptions opts;
  opts.method = std::move(method);
  opts.url = std::move(url);
  opts.timeoutSeconds = Settings::GetFloat("web.timeoutSeconds", 30.0f);
  // A setting of zero or less leaves the limit HttpRequestOptions starts with; the default here is
  // 8 << 20, or 8388608 bytes.
  int maxBytes = Settings::GetInt("web.maxResponseBytes", 8 << 20);
  if (maxBytes > 0) opts.maxResponseBytes = static_cast<size_t>(maxBytes);
  return opts;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(DefaultOptions("GET", std::move(url))));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto opts = DefaultOptions("POST", std::move(url));
  opts.body = std::move(body);
  opts.headers.emplace_back("Content-Type", std::move(contentType));
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(opts)));
}

WebRequest& WebRequest::SetTimeout(double seconds) {
  options_.timeoutSeconds = seconds;
  return *this;
}

WebRequest& WebRequest::SetMaxResponseBytes(size_t bytes) {
  options_.maxResponseBytes = bytes;
  return *this;
}

WebRequest& WebRequest::SetHeader(std::string name, std::string value) {
  for (auto& h : options_.headers)
    if (h.first == name) {
      h.second = std::move(value);
      return *this;
    }
  options_.headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

void WebRequest::Send(DoneCallback onDone) {
  if (sent_) return;
  sent_ = true;
  onDone_ = std::move(onDone);
  for (auto& [name, value] : options_.headers) {
    // A line break would let a value add headers of its own.
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value)) {
      Finish({HttpOutcome::NetworkError, 0, {}, "invalid header \"" + name + "\""});
      return;
    }
  }
  Engine* engine = Engine::Current();
  WebService* service = engine ? engine->GetService<WebService>() : nullptr;
  if (!service) {
    Finish({HttpOutcome::NetworkError, 0, {}, "no web service is running"});
    return;
  }
  // The service shares ownership from here, so a caller may drop its pointer after Send. This
  // needs an object already held by a shared_ptr, which both factories provide.
  service->Submit(shared_from_this());
}

void WebRequest::Abort() {
  // There is nothing to cancel before Send, after the end, or while no transfer number has been
  // stored.
  if (!sent_ || done_ || transferId_ == 0) return;
  Engine* engine = Engine::Current();
  if (WebService* service = engine ? engine->GetService<WebService>() : nullptr) service->Cancel(transferId_);
}

WaitUntil WebRequest::Completion() const {
  // Held weakly so that waiting does not keep the request alive; a request that is gone counts as
  // complete.
  std::weak_ptr<const WebRequest> self = weak_from_this();
  return WaitUntil{[self] {
    auto r = self.lock();
    return !r || r->isDone();
  }};
}

void WebRequest::Finish(HttpResponse response) {
  response_ = std::move(response);
  done_ = true;
  if (!onDone_) return;
  // Moved out first, so whatever the callback captured is released when this function returns,
  // even a pointer to this same request.
  DoneCallback cb = std::move(onDone_);
  onDone_ = nullptr;
  try {
    cb(*this);
  } catch (const std::exception& e) {
    Debug::LogError("Web request callback for " + options_.url + " failed: " + e.what());
  }
}

}  // namespace wv
