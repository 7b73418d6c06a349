#pragma once
// Rich-text colour markup: <color=#RRGGBB>…</color>, <color=#RRGGBBAA>…</color>
// and a few colour names (<color=red>). Tags nest; a colour lasts until its
// closing tag or the end of the text. Anything else between angle brackets,
// a malformed colour, or a closing tag with nothing open is ordinary text.
#include <string_view>
#include <vector>

#include "math/Color.h"

namespace wv {

struct TextRun {
  std::string_view text;  // a slice of the parsed string
  Color32 color;
  bool tagged = false;  // coloured by a tag (false: the text's own colour)
  bool operator==(const TextRun&) const = default;
};

// Fills `out` with the visible runs of `text` in order (tags removed, empty
// runs left out).
void ParseRichText(std::string_view text, Color32 base, std::vector<TextRun>& out);

}  // namespace wv
