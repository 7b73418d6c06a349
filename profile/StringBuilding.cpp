/*
 * Wraps player names in colour tags after removing their own markup in a single pass.
 */
#include "profile/StringBuilding.h"

namespace wv {

std::string StringBuilding::GetColorisedPlayerName(const std::string& name, Color color) {
  return "<color=#" + color.ToHexRGB() + ">" + StripMarkup(name) + "</color>";
}

std::string StringBuilding::StripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') {
      // A tag runs to the next '>' unless another '<' comes first.
      size_t close = text.find_first_of("<>", i + 1);
      // Jumps to the closing bracket; an unclosed '<' is dropped alone. So "<b>Al" gives "Al" and
      // "a<b" gives "ab".
      if (close != std::string_view::npos && text[close] == '>') i = close;
      continue;
    }
    if (c == '>') continue;
    out += c;
  }
  return out;
}

}  // namespace wv
