/*
 * Writes each custom event to a local file and, when a collector address is set, also hands it to
 * the batching collector. The static Analytics::CustomEvent finds the running engine's service,
 * which builds one JSON line for both sinks; OnEndOfFrame then drives the sending. A sink's
 * failure does not change the result the caller gets.
 */
#include "analytics/AnalyticsService.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Time.h"

namespace wv {

AnalyticsService::AnalyticsService() : file_(Application::persistentDataPath() + "/analytics.jsonl") {
  std::string address = Settings::GetString("analytics.collectorAddress");
  // Without an address collector_ stays null and events go to the file alone.
  if (address.empty()) return;
  AnalyticsCollector::Options options;
  options.address = address;
  int batch = Settings::GetInt("analytics.batchSize", 20);
  if (batch > 0) options.batchSize = static_cast<size_t>(batch);
  options.flushSeconds = Settings::GetFloat("analytics.flushSeconds", 10.0f);
  collector_ = std::make_unique<AnalyticsCollector>(options);
}

AnalyticsResult AnalyticsService::CustomEvent(const std::string& name, const EventParameters& params) {
  std::string line = AnalyticsEventJson(name, params);
  // The file is tried again for each event, but the warning is given once. This comes before the
  // collector, which takes the line by move.
  if (!file_.Append(line) && !warnedFile_) {
    warnedFile_ = true;
    Debug::LogWarning("Analytics: cannot write " + file_.path());
  }
  if (collector_) collector_->Add(std::move(line), Time::realtimeSinceStartup());
  return AnalyticsResult::Ok;
}

void AnalyticsService::OnEndOfFrame() {
  if (collector_) collector_->Update(Time::realtimeSinceStartup());
}

AnalyticsResult Analytics::CustomEvent(const std::string& name, const EventParameters& params) {
  Engine* engine = Engine::Current();
  AnalyticsService* service = engine ? engine->GetService<AnalyticsService>() : nullptr;
  if (!service) return AnalyticsResult::NotInitialized;
  return service->CustomEvent(name, params);
}

void RegisterAnalyticsService(Engine& engine) {
  // Makes a repeated registration harmless: the existing service and its queued events stay.
  if (!engine.GetService<AnalyticsService>()) engine.AddService(std::make_unique<AnalyticsService>());
}

}  // namespace wv
