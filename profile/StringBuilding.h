#pragma once
// Rich-text markup for names in the kill log.
#include <string>
#include <string_view>

#include "math/Color.h"

namespace wv {

struct StringBuilding {
  // "<color=#RRGGBB>name</color>" (alpha ignored). The name's own markup is
  // stripped first, so a player's name cannot recolour the rest of the line.
  static std::string GetColorisedPlayerName(const std::string& name, Color color);
  // The text without anything tag-like ("<...>") and without stray angle brackets.
  static std::string StripMarkup(std::string_view text);
};

}  // namespace wv
