#pragma once
// Rich-text markup for names in the kill log.
#include <string>

#include "math/Color.h"

namespace wv {

struct StringBuilding {
  // "<color=#RRGGBB>name</color>" (alpha ignored).
  static std::string GetColorisedPlayerName(const std::string& name, Color color);
};

}  // namespace wv
