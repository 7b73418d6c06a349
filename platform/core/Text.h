#pragma once
// Text formatting shared by logs and UI: numbers print the way the game shows
// them (floats in their shortest round-trip form, "1.5", "161.051").
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace wv {

std::string ToText(float v);
std::string ToText(double v);
inline std::string ToText(bool v) { return v ? "True" : "False"; }
inline std::string ToText(const char* v) { return v ? v : ""; }
inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(char c) { return std::string(1, c); }
template <class T>
  requires std::is_integral_v<T>
std::string ToText(T v) {
  return std::to_string(v);
}

// Concatenates the text forms of its arguments: Str("Path ", dir, file).
template <class... Args>
std::string Str(const Args&... args) {
  std::string out;
  ((out += ToText(args)), ...);
  return out;
}

std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);  // ASCII and the Latin-1/Cyrillic letters the UI shows
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string Trim(std::string_view s);
// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~),
// for a query value or a mailto field.
std::string EscapeUrlComponent(std::string_view s);

}  // namespace wv
