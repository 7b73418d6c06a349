/*
 * Reads the navigation settings by starting from the defaults and overwriting each one that has a
 * valid entry. The table of numbers ties a key to its field and its allowed range, so one loop
 * handles parsing, range checks and messages. Problems are appended and never stop the reading, so
 * the result is complete even when entries are bad.
 */
#include "nav/NavBakeSettings.h"

#include <cmath>

#include "core/Text.h"

namespace wv {

NavBakeSettings NavBakeSettings::FromScene(const Value& sceneSettings, std::vector<std::string>& problems) {
  NavBakeSettings s;
  const Value* nav = sceneSettings.isObject() ? sceneSettings.find("navigation") : nullptr;
  // Having no navigation entry is normal and reports nothing.
  if (!nav) return s;
  if (!nav->isObject()) {
    problems.push_back("\"navigation\" must be an object");
    return s;
  }
  struct Number {
    const char* key;
    float* field;
    float lo, hi;
  } numbers[] = {
      {"agentRadius", &s.agentRadius, 0.0f, 50.0f},   {"agentHeight", &s.agentHeight, 0.05f, 100.0f},
      {"agentMaxClimb", &s.agentMaxClimb, 0.0f, 50.0f}, {"agentMaxSlope", &s.agentMaxSlope, 0.0f, 90.0f},
      {"cellSize", &s.cellSize, 0.05f, 10.0f},        {"cellHeight", &s.cellHeight, 0.02f, 10.0f},
  };
  for (auto& [key, value] : nav->asObject()) {
    if (key == "bake") {
      if (value.isBool()) s.bake = value.asBool();
      else problems.push_back("\"navigation.bake\" must be true or false");
      continue;
    }
    bool known = false;
    for (Number& n : numbers) {
      if (key != n.key) continue;
      known = true;
      // Anything that is not a number becomes NAN, which fails both comparisons below and so
      // shares the out-of-range message. The test is written as a negation for this reason: v < lo
      // || v > hi would let NAN through.
      double v = value.isNumber() ? value.asNumber() : NAN;
      if (!(v >= n.lo && v <= n.hi))
        problems.push_back("\"navigation." + key + "\" must be a number from " + ToText(n.lo) + " to " + ToText(n.hi) +
                           "; it stays " + ToText(*n.field));
      else *n.field = static_cast<float>(v);
    }
    if (!known) problems.push_back("\"navigation\" has an unknown key \"" + key + "\"");
  }
  return s;
}

}  // namespace wv
