#pragma once
// The one place the game reports analytics events from. The operation is
// static and reads no state, so it works whether or not a reporter component
// exists; the component only publishes itself and survives scene changes. The
// scene that holds it may be loaded again: a later copy removes itself.
#include <string>

#include "ads/AnalyticsEvents.h"
#include "analytics/AnalyticsService.h"
#include "core/Component.h"

namespace wv {

class AnalyticsReporter : public Component {
 public:
  static inline AnalyticsReporter* instance = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Sends a custom event to the engine's analytics service; its result is ignored.
  static void AddAnalyticsEvent(const std::string& eventName, const EventParameters& data = {});
  static void AddAnalyticsEvent(const AnalyticsEvent& event);

 private:
  bool duplicate_ = false;
};

// Registers the analytics reporter component.
void RegisterAnalyticsTypes();

}  // namespace wv
