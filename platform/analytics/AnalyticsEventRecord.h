#pragma once
// One analytics event as the sinks store and send it: a JSON object
// {"time": "2024-05-01T12:34:56.789Z", "name": ..., "params": {key: text}}.
#include <map>
#include <string>

namespace wv {

using EventParameters = std::map<std::string, std::string>;

// The event as one line of JSON (no line break inside), stamped with the
// current UTC time.
std::string AnalyticsEventJson(const std::string& name, const EventParameters& params);

}  // namespace wv
