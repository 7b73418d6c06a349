#include "ads/AnalyticsReporter.h"

#include "core/SceneObject.h"
#include "core/TypeRegistry.h"

namespace wv {

void AnalyticsReporter::Awake() {
  // The menu scene holds the reporter and is entered again and again; the first one lives on.
  if (instance && instance != this) {
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void AnalyticsReporter::Start() {
  if (!duplicate_) SurviveSceneLoads(gameObject());
}

void AnalyticsReporter::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AnalyticsReporter::AddAnalyticsEvent(const std::string& eventName, const EventParameters& data) {
  (void)Analytics::CustomEvent(eventName, data);
}

void AnalyticsReporter::AddAnalyticsEvent(const AnalyticsEvent& event) { AddAnalyticsEvent(event.name, event.data); }

void RegisterAnalyticsTypes() { TypeRegistry::Get().ComponentType<AnalyticsReporter>("AnalyticsReporter"); }

}  // namespace wv
