/*
 * Serialises an event's name and parameters with a UTC stamp, which UtcNow builds in two pieces
 * because strftime has no milliseconds.
 */
#include "analytics/AnalyticsEventRecord.h"

#include <chrono>
#include <ctime>

#include "core/Value.h"

namespace wv {

namespace {

std::string UtcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // The remainder of the milliseconds since the epoch is the fraction: 1714566896789 gives 789. It
  // uses the same `now` as the seconds, so the two belong together.
  int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, millis);
  return out;
}

}  // namespace

std::string AnalyticsEventJson(const std::string& name, const EventParameters& params) {
  Value event = Value::MakeObject();
  event["time"] = UtcNow();
  event["name"] = name;
  Value p = Value::MakeObject();
  for (auto& [k, v] : params) p[k] = v;
  event["params"] = std::move(p);
  return ToJson(event);
}

}  // namespace wv
