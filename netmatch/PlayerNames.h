#pragma once
// The rules for a player name that arrives from a peer: UTF-8 only (the wire
// decoder already refuses anything else), markup and control characters
// removed (names go into coloured rich text), spaces trimmed, and at most
// kMaxPlayerNameChars characters.
#include <string>

namespace wv {

constexpr size_t kMaxPlayerNameChars = 16;

// The name as it may be shown; "" when nothing of it is left.
std::string CleanPlayerName(const std::string& name);

}  // namespace wv
