/*
 * Walks text one encoded character at a time, either to validate it or to find where it can be
 * cut.
 */
#include "netlayer/Utf8Check.h"

#include <cstdint>

namespace wv {
namespace {

// Length of the valid sequence at s[i], or 0 when it is malformed.
size_t SequenceAt(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  if ((c & 0xe0) == 0xc0) {
    n = 2;
    cp = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    n = 3;
    cp = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  // Indexed by sequence length, to refuse overlong forms: C0 80 decodes to 0, below the two-byte
  // minimum 0x80, while C3 A9 gives 0xE9 and passes.
  static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = SequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t Utf8PrefixLength(std::string_view s, size_t maxBytes) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = SequenceAt(s, i);
    // A malformed byte counts as one character, so the loop still advances. For "a" followed by C3
    // A9 and a limit of 2, the result is 1.
    if (n == 0) n = 1;
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

}  // namespace wv
