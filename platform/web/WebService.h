#pragma once
// The engine's web layer: runs WebRequests on the HTTP worker and hands their
// results back on the main thread at the start of each frame; keeps the
// internet-reachability state that Network::internetReachability() reports.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "web/HttpClient.h"
#include "web/Reachability.h"

namespace wv {

class WebRequest;

class WebService : public EngineService {
 public:
  WebService();
  ~WebService() override;

  void Submit(std::shared_ptr<WebRequest> request);
  void Cancel(uint64_t transferId);

  // Finished requests are completed here, in the order they finished.
  void OnFrameBegin() override;
  void OnShutdown() override;

  Reachability& reachability() { return *reachability_; }
  // Requests sent and not yet completed on the main thread.
  size_t inFlight() const { return inFlight_.size(); }

 private:
  std::mutex mutex_;
  std::vector<std::pair<uint64_t, HttpResponse>> finished_;  // filled by the worker
  std::map<uint64_t, std::shared_ptr<WebRequest>> inFlight_;  // main thread only
  uint64_t nextKey_ = 0;
  std::unique_ptr<Reachability> reachability_;
  std::unique_ptr<HttpClient> client_;  // last: stopped first, while the rest still exists
};

// Installs the web layer into an engine (once).
void RegisterWebServices(Engine& engine);

}  // namespace wv
