#include "profile/StringBuilding.h"

namespace wv {

std::string StringBuilding::GetColorisedPlayerName(const std::string& name, Color color) {
  return "<color=#" + color.ToHexRGB() + ">" + name + "</color>";
}

}  // namespace wv
