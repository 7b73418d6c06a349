/*
 * Strips markup, copies up to 24 valid code points, then trims spaces at both ends; dropped bytes
 * do not count toward the cap.
 */
#include "online/PlayerNames.h"

#include "profile/StringBuilding.h"

namespace wv {

std::string CleanPlayerName(std::string_view name) {
  std::string s = StringBuilding::StripMarkup(name);
  std::string out;
  out.reserve(s.size());
  size_t chars = 0;
  for (size_t i = 0; i < s.size() && chars < kMaxPlayerNameChars;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray 0x80 gives 0
    // and is skipped.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // Bytes that are not UTF-8, control characters and the invitation's field separator go.
    if (!valid || (len == 1 && (c < 0x20 || c == 0x7f || c == ';'))) {
      ++i;
      continue;
    }
    out.append(s, i, len);
    i += len;
    ++chars;
  }
  size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = out.find_last_not_of(' ');
  return out.substr(b, e - b + 1);
}

}  // namespace wv
