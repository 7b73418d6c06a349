/*
 * Converts between UTF-8 bytes and code points, and upper-cases single code points. The decoder is
 * the one place that judges where a code point ends: counting and dropping the last one both step
 * through it, so they agree on malformed text too. The functions share no state; the caller's
 * index carries the position.
 */
#include "ui/Utf8.h"

namespace wv {

// The caller must keep i below s.size(), since the lead byte is read unchecked.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = 0;
  uint32_t cp = 0, min = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1Fu, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0Fu, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07u, min = 0x10000;
  } else {
    ++i;
    return kReplacementChar;
  }
  if (i + extra >= s.size()) {  // truncated sequence
    ++i;
    return kReplacementChar;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) {
      // Skipping only the lead byte lets the offending one be read afresh: E2 41 gives U+FFFD,
      // then 'A'.
      ++i;
      return kReplacementChar;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  // min catches overlong forms: C0 80 yields 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementChar;
  }
  i += extra + 1;
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  // Substituting here keeps the appended bytes decodable; 0xE9 becomes C3 A9.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t CountCodepoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) DecodeUtf8(s, i);
  return n;
}

size_t DropLastCodepoint(std::string_view s) {
  if (s.empty()) return 0;
  // Walk forward so malformed tails shrink by exactly what one decode step ate.
  size_t i = 0, last = 0;
  while (i < s.size()) {
    last = i;
    DecodeUtf8(s, i);
  }
  return last;
}

uint32_t ToUpperCodepoint(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp < 0xE0) return cp;
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;  // Latin-1, not the division sign
  if (cp == 0xFF) return 0x178;
  if (cp >= 0x100 && cp <= 0x17F) {
    // Latin Extended-A: upper/lower pairs, even-odd except in two stretches.
    bool oddUpper = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
    // These have no partner under the parity rule, which would turn 0x131 into 0x130, a different
    // letter.
    if (cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    // Here capitals are odd, so 0x13A becomes 0x139.
    if (oddUpper) return (cp % 2 == 0) ? cp - 1 : cp;
    return (cp % 2 == 1) ? cp - 1 : cp;
  }
  // Final sigma shares its capital with 0x3C3; subtracting 0x20 would give the unassigned 0x3A2.
  if (cp >= 0x3B1 && cp <= 0x3C9) return cp == 0x3C2 ? 0x3A3 : cp - 0x20;  // Greek
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;                         // Cyrillic а..я
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;                         // ѐ..џ
  if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF)) return (cp % 2 == 1) ? cp - 1 : cp;
  return cp;
}

}  // namespace wv
