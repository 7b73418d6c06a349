/*
 * Turns numbers into display text and does case changes, trimming and URL escaping on byte
 * strings. The results do not depend on the process locale, because letters are compared by value
 * and numbers go through to_chars.
 */
#include "core/Text.h"

#include <charconv>
#include <cmath>

namespace wv {

namespace {
// Instantiated per type so the shortest form suits its precision: 0.1f prints "0.1", not the
// longer digits it would have as a double.
template <class F>
std::string floatText(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  // Plain notation for everyday magnitudes ("1E+07" style only for huge values).
  if (s.find('e') != std::string::npos && std::fabs(v) >= 1e-5 && std::fabs(v) < 1e15) {
    // For example 10000000 first comes out as "1e+07" and is redone as "10000000"; 1e20 keeps its
    // exponent.
    res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, res.ptr);
  }
  return s;
}
}  // namespace

std::string ToText(float v) { return floatText(v); }
std::string ToText(double v) { return floatText(v); }

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ToUpper(std::string_view s) {
  // Decode UTF-8, upper-case ASCII, Latin-1 and Cyrillic letters, re-encode.
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // Joins five bits of the lead byte and six of the next: C3 A9 gives 0xE9, which becomes 0xC9
      // and is written as C3 89. The lead byte can change too, as D1 80 becomes D0 A0, but the
      // length stays two.
      unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) cp -= 0x20;          // Latin-1
      else if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;                   // Cyrillic а..я
      else if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;                   // ѐ..џ
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      i += 2;
      continue;
    }
    // Bytes of longer sequences, and a lead byte cut off at the end, pass through unchanged.
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  // The size test must come first, as the unsigned subtraction would wrap for a longer suffix.
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

std::string EscapeUrlComponent(std::string_view s) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  // Unsigned, so bytes from 0x80 up give valid table indexes; a space becomes %20.
  for (unsigned char c : s) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace wv
