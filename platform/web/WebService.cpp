/*
 * Connects requests on the main thread with the HTTP client's worker. Submit files each request
 * under a key, the client's callback only queues the response under mutex_, and OnFrameBegin
 * matches the two and finishes the request.
 */
#include "web/WebService.h"

#include "core/Settings.h"
#include "web/WebRequest.h"

namespace wv {

WebService::WebService() {
  client_ = std::make_unique<HttpClient>();
  Reachability::Options options;
  options.probeAddress = Settings::GetString("network.probeAddress");
  options.refreshSeconds = Settings::GetFloat("network.refreshSeconds", 5.0f);
  reachability_ = std::make_unique<Reachability>(options);
  Reachability* r = reachability_.get();
  Network::SetSource([r] { return r->Get(); });
}

WebService::~WebService() {
  // The source holds a plain pointer to reachability_, so it is removed before that object is
  // destroyed.
  Network::SetSource(nullptr);
  client_.reset();
}

void WebService::Submit(std::shared_ptr<WebRequest> request) {
  if (!client_) {
    request->Finish({HttpOutcome::NetworkError, 0, {}, "the web service has stopped"});
    return;
  }
  uint64_t key = ++nextKey_;
  WebRequest* raw = request.get();
  // Filed before Start, so even a transfer that ends at once finds its request. The key is this
  // class's own number; transferId_ comes from the client and serves Cancel.
  inFlight_[key] = std::move(request);
  raw->transferId_ = client_->Start(raw->options_, [this, key](HttpResponse r) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.emplace_back(key, std::move(r));
  });
}

void WebService::Cancel(uint64_t transferId) {
  if (client_) client_->Cancel(transferId);
}

void WebService::OnFrameBegin() {
  std::vector<std::pair<uint64_t, HttpResponse>> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping keeps the lock short, so callbacks run without holding up the worker.
    done.swap(finished_);
  }
  for (auto& [id, response] : done) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) continue;
    auto request = std::move(it->second);
    inFlight_.erase(it);
    request->Finish(std::move(response));
  }
}

void WebService::OnShutdown() {
  Network::SetSource(nullptr);
  client_.reset();
  inFlight_.clear();
}

void RegisterWebServices(Engine& engine) {
  if (!engine.GetService<WebService>()) engine.AddService(std::make_unique<WebService>());
}

}  // namespace wv
