/*
 * Decodes, checks, repairs and encodes UTF-8. DecodeUtf8 holds the rules for a valid sequence; the
 * check and the repair both step through text with it, so they agree on what is broken.
 * AppendUtf8CodePoint goes the other way and picks the shortest form by range.
 */
#include "nrbf/NrbfUtf8.h"

#include <cstring>

namespace wv {

// The lead byte gives the length and the least value that length may carry. E2 82 AC builds up 2,
// 0x82, then 0x20AC, and returns 3. After a failure cp may hold a partial value.
size_t DecodeUtf8(const uint8_t* s, size_t n, uint32_t& cp) {
  if (n == 0) return 0;
  uint8_t b0 = s[0];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  uint32_t min;
  if ((b0 & 0xe0) == 0xc0) {
    len = 2;
    cp = b0 & 0x1f;
    min = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    len = 3;
    cp = b0 & 0x0f;
    min = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3f);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 gives 0xD800, a
  // surrogate.
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

bool IsValidUtf8(std::string_view text) {
  auto s = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // ASCII runs eight bytes at a time.
    if (n - i >= 8) {
      uint64_t word;
      // memcpy reads the word at any alignment. A top bit set in any byte means non-ASCII and
      // leads to the single steps below.
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp;
    size_t len = DecodeUtf8(s + i, n - i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string ToValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  auto s = reinterpret_cast<const uint8_t*>(text.data());
  size_t n = text.size();
  std::string out;
  out.reserve(n + 8);
  size_t i = 0;
  while (i < n) {
    uint32_t cp;
    size_t len = DecodeUtf8(s + i, n - i, cp);
    if (len == 0) {
      // U+FFFD in UTF-8. The bytes a, E2, 82, b come out as a, U+FFFD, b.
      out += "\xef\xbf\xbd";
      ++i;
      // A broken sequence counts once: skip its continuation bytes.
      while (i < n && (s[i] & 0xc0) == 0x80) ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

void AppendUtf8CodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

}  // namespace wv
