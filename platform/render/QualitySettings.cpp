/*
 * Holds the table of quality levels and two pieces of state: the chosen level, and the
 * anti-aliasing in force, which may lag behind it.
 */
#include "render/QualitySettings.h"

#include <algorithm>

namespace wv {
namespace {

const QualityLevel kTable[QualitySettings::kLevels] = {
    {"Fastest", 0.5f, 0, 150, false, 512, 0},
    {"Fast", 0.75f, 0, 300, false, 512, 0},
    {"Simple", 1.0f, 0, 600, false, 1024, 0},
    {"Good", 1.0f, 2, 1200, true, 1024, 40},
    {"Beautiful", 1.0f, 4, 2500, true, 2048, 70},
    {"Fantastic", 1.0f, 4, 5000, true, 2048, 100},
};

// The game starts at the top level, as a fresh install does until the
// player's saved choice is applied.
int g_level = QualitySettings::kLevels - 1;
int g_antiAliasing = kTable[QualitySettings::kLevels - 1].antiAliasing;

}  // namespace

// Out-of-range levels are clamped, so -1 selects level 0. Without applyExpensiveChanges the old
// anti-aliasing stays, and antiAliasing() can then differ from current().antiAliasing.
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  g_level = std::clamp(level, 0, kLevels - 1);
  if (applyExpensiveChanges) g_antiAliasing = kTable[g_level].antiAliasing;
}

int QualitySettings::GetQualityLevel() { return g_level; }

// Built once in table order, so a name's index is its level number.
const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (auto& l : kTable) v.push_back(l.name);
    return v;
  }();
  return n;
}

const QualityLevel& QualitySettings::current() { return kTable[g_level]; }

int QualitySettings::antiAliasing() { return g_antiAliasing; }

}  // namespace wv
