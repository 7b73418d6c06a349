/*
 * Holds the fixed table of quality levels and the current choice. The sample count is stored apart
 * from the level, so it can lag behind it until a change that allows expensive work.
 */
#include "render/GraphicsQuality.h"

#include <algorithm>

namespace wv {
namespace {

const QualityLevel kTable[GraphicsQuality::kLevels] = {
    {"Lowest", 0.5f, 0, 500, false, 512, 0, 1, false},
    {"Low", 0.75f, 0, 800, false, 512, 0, 1, false},
    {"Medium", 1.0f, 0, 1200, false, 1024, 0, 1, false},
    {"High", 1.0f, 2, 2000, true, 1024, 40, 2, true},
    {"Very High", 1.0f, 4, 3500, true, 2048, 70, 3, true},
    {"Highest", 1.0f, 4, 5000, true, 3072, 90, 4, true},
};

// The game starts at the top level, as a fresh install does until the
// player's saved choice is applied.
int g_level = GraphicsQuality::kLevels - 1;
// Must stay below kTable: the table holds strings and may be built at start-up, in the order of
// declaration.
int g_antiAliasing = kTable[GraphicsQuality::kLevels - 1].antiAliasing;

}  // namespace

void GraphicsQuality::SetQualityLevel(int level, bool applyExpensiveChanges) {
  g_level = std::clamp(level, 0, kLevels - 1);
  // Going from level 5 to 0 with false leaves antiAliasing() at 4, while current().antiAliasing
  // reads 0.
  if (applyExpensiveChanges) g_antiAliasing = kTable[g_level].antiAliasing;
}

int GraphicsQuality::level() { return g_level; }

const std::vector<std::string>& GraphicsQuality::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (auto& l : kTable) v.push_back(l.name);
    return v;
  }();
  return n;
}

const QualityLevel& GraphicsQuality::current() { return kTable[g_level]; }

int GraphicsQuality::antiAliasing() { return g_antiAliasing; }

}  // namespace wv
