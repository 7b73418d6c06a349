#pragma once
// The engine's analytics service: custom events (a name and text parameters)
// go to a JSON-lines file in the persistent data folder and, when the setting
// "analytics.collectorAddress" is set, in batches to that HTTP collector
// (settings "analytics.batchSize", "analytics.flushSeconds"). Delivery
// failures are not reported to the code that sends events.
#include <memory>
#include <string>

#include "analytics/AnalyticsCollector.h"
#include "analytics/AnalyticsEventRecord.h"
#include "analytics/AnalyticsFileSink.h"
#include "core/Engine.h"

namespace wv {

enum class AnalyticsResult { Ok, NotInitialized };

class AnalyticsService : public EngineService {
 public:
  AnalyticsService();

  AnalyticsResult CustomEvent(const std::string& name, const EventParameters& params);

  void OnEndOfFrame() override;

  const std::string& filePath() const { return file_.path(); }
  AnalyticsCollector* collector() const { return collector_.get(); }

 private:
  AnalyticsFileSink file_;
  std::unique_ptr<AnalyticsCollector> collector_;
  bool warnedFile_ = false;
};

// The game-facing entry point: sends through the running engine's service.
struct Analytics {
  static AnalyticsResult CustomEvent(const std::string& name, const EventParameters& params = {});
};

// Installs the analytics service into an engine (once). Batches to the
// collector travel through the web layer (RegisterWebServices).
void RegisterAnalyticsService(Engine& engine);

}  // namespace wv
