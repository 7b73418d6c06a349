#pragma once
// Player names as the room shows them. A nickname comes from another player,
// and names end up inside rich-text colour markup (lobby rows, the kill
// feed), so a name that carries tags of its own would recolour what follows
// it: tags and stray angle brackets are taken out, control characters and
// field separators of the invitation text too, and the name is cut to a
// sensible length.
#include <string>
#include <string_view>

namespace wv {

// At most this many characters (code points) are kept.
constexpr size_t kMaxPlayerNameChars = 24;

// The name without markup, control characters or ';', trimmed and capped;
// "" when nothing is left.
std::string CleanPlayerName(std::string_view name);

}  // namespace wv
