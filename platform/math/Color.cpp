/*
 * Converts hue, saturation and value to RGB, and colours to and from hex text. Hex passes through
 * Color32 both ways, so output is clamped and rounded to bytes.
 */
#include "math/Color.h"

#include <cmath>

namespace wv {

Color Color::HSVToRGB(float h, float s, float v) {
  // Hue is a fraction of a turn and wraps: 1.25 becomes 0.25 * 6 = 1.5, which is sector 1 with f =
  // 0.5.
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Rounding in Repeat can yield a full turn, h = 6; the modulo folds it to sector 0.
  int i = static_cast<int>(std::floor(h)) % 6;
  float f = h - std::floor(h);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

std::string Color::ToHexRGB() const {
  static const char* kDigits = "0123456789ABCDEF";
  Color32 c(*this);
  std::string s(6, '0');
  uint8_t ch[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    s[i * 2] = kDigits[ch[i] >> 4];
    s[i * 2 + 1] = kDigits[ch[i] & 15];
  }
  return s;
}

bool Color::TryParseHex(const std::string& text, Color& out) {
  std::string t = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (t.size() != 6 && t.size() != 8) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Six digits leave alpha at 255.
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < t.size() / 2; ++i) {
    int hi = hex(t[i * 2]), lo = hex(t[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  // Reached only once every digit has parsed, so a failed call leaves out untouched.
  out = Color32(v[0], v[1], v[2], v[3]);
  return true;
}

}  // namespace wv
