/*
 * Two RGBA colour types: one with float channels and arithmetic, one with byte channels and
 * packing. They convert implicitly both ways, to bytes by clamping and rounding and to floats by
 * dividing by 255, so a float colour that passes through bytes loses precision.
 */
#pragma once
#include <cstdint>
#include <string>

#include "math/Mathf.h"
#include "math/Vector4.h"

namespace wv {

struct Color32;

// Linear RGBA colour with float channels in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  // Not pure 1, 1, 0: green is 235 / 255 and blue is 4 / 255.
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // The arithmetic operators treat alpha like the other channels and do not clamp, so results can
  // leave 0..1.
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  // Exact comparison, so colours that differ only by rounding are unequal.
  bool operator==(const Color&) const = default;

  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  // h is in turns, not degrees, and wraps; s and v are used unclamped. The result is opaque.
  static Color HSVToRGB(float h, float s, float v);
  operator Vector4() const { return {r, g, b, a}; }

  // Six hex digits of the rounded RGB channels, upper case ("FF0000"); alpha ignored.
  std::string ToHexRGB() const;
  // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false when malformed.
  static bool TryParseHex(const std::string& text, Color& out);
};

// Colour with 8-bit channels.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // Rounds to the nearest byte: 0.5 gives 127.5, which becomes 128.
  Color32(Color c)
      : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
  operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  // Red is the top byte whatever the machine's byte order: opaque red is 0xFF0000FF.
  uint32_t rgba() const { return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a; }
  bool operator==(const Color32&) const = default;

 private:
  // The clamp must come first, because casting a float beyond the range of uint8_t is undefined.
  static uint8_t toByte(float v) { return static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(v) * 255.0f)); }
};

}  // namespace wv
