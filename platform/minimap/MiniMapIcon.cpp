/*
 * Keeps the enabled icons in one list that is created on first use; OnEnable appends and OnDisable
 * erases, so enabling order is kept.
 */
#include "minimap/MiniMapIcon.h"

#include <algorithm>

namespace wv {

namespace {
std::vector<MiniMapIcon*>& Registry() {
  static std::vector<MiniMapIcon*> icons;
  return icons;
}
}  // namespace

void MiniMapIcon::OnEnable() { Registry().push_back(this); }

void MiniMapIcon::OnDisable() { std::erase(Registry(), this); }

const std::vector<MiniMapIcon*>& MiniMapIcon::all() { return Registry(); }

}  // namespace wv
