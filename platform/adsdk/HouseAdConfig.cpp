/*
 * Reads the house-ad settings of one SDK facade into a tuning record. Each key is built from the
 * facade's prefix, such as "ads.network.fill", and checked by itself, so one bad value falls back
 * to its default without affecting the others. The two text parsers report success and leave their
 * output alone on failure.
 */
#include "adsdk/HouseAdConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/Value.h"

namespace wv {
namespace {

// Each bad value is reported once per process, not on every request.
void WarnOnce(const std::string& key, const Value& value, const std::string& problem) {
  // The value is part of the entry, so the same key is reported again if it later holds a
  // different bad value.
  static std::set<std::string> reported;
  if (reported.insert(key + "=" + ToJson(value)).second)
    Debug::LogWarning("Setting " + key + ": " + problem + ", got " + ToJson(value) + "; using the default");
}

double ReadSeconds(const std::string& key, double fallback) {
  const Value* v = Settings::Find(key);
  if (!v) return fallback;
  // The type is tested first, so asNumber() is reached only for numbers. Zero is accepted.
  if (!v->isNumber() || !std::isfinite(v->asNumber()) || v->asNumber() < 0) {
    WarnOnce(key, *v, "expected a number of seconds, 0 or more");
    return fallback;
  }
  // Beyond a day nothing would ever be seen; keep the clock arithmetic sane.
  return std::min(v->asNumber(), 86400.0);
}

}  // namespace

const char* AdSdkKey(AdSdk sdk) { return sdk == AdSdk::Network ? "network" : "video"; }

bool ParseHouseAdFill(const std::string& text, double& out) {
  if (text == "always") {
    out = 1;
    return true;
  }
  if (text == "never") {
    out = 0;
    return true;
  }
  char* end = nullptr;
  double p = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "0.5x" stops at the x and is refused. Empty text needs its
  // own test, because strtod then stops at the terminator and returns 0, which would pass as a
  // valid probability.
  if (text.empty() || !end || *end != 0 || !std::isfinite(p) || p < 0 || p > 1) return false;
  out = p;
  return true;
}

bool ParseHouseAdOutcome(const std::string& text, HouseAdOutcome& out) {
  if (text == "finished") out = HouseAdOutcome::Finished;
  else if (text == "skipped") out = HouseAdOutcome::Skipped;
  else if (text == "failed") out = HouseAdOutcome::Failed;
  else return false;
  return true;
}

HouseAdTuning ReadHouseAdTuning(AdSdk sdk) {
  const std::string prefix = std::string("ads.") + AdSdkKey(sdk) + ".";
  // Starts from the struct's own defaults, which also serve as the fallbacks below.
  HouseAdTuning t;
  t.loadDelay = ReadSeconds(prefix + "loadDelay", t.loadDelay);
  t.showSeconds = ReadSeconds(prefix + "showSeconds", t.showSeconds);
  t.skipAfter = ReadSeconds(prefix + "skipAfter", t.skipAfter);
  if (const Value* v = Settings::Find(prefix + "fill")) {
    double p = 0;
    // A number is turned into text so that 0.25 and "0.25" go through the same parser and range
    // check. Other types become empty text, which the parser refuses.
    std::string text = v->isString() ? v->asString() : v->isNumber() ? ToJson(*v) : std::string();
    if (ParseHouseAdFill(text, p)) t.fill = p;
    else WarnOnce(prefix + "fill", *v, "expected \"always\", \"never\" or a probability from 0 to 1");
  }
  if (const Value* v = Settings::Find(prefix + "outcome")) {
    HouseAdOutcome o{};
    // Only strings are accepted here, and the default outcome stays in place unless the parse
    // succeeds.
    if (v->isString() && ParseHouseAdOutcome(v->asString(), o)) t.outcome = o;
    else WarnOnce(prefix + "outcome", *v, "expected \"finished\", \"skipped\" or \"failed\"");
  }
  return t;
}

}  // namespace wv
