/*
 * Splits marked-up text into coloured runs in one pass. ParseRichText tries each '<' as an opening
 * tag, then as a closing one, and keeps a stack of the open colours; a recognised tag ends the
 * current run, anything else stays in it. The runs are views into the input, so the caller's
 * string must outlive them.
 */
#include "ui/RichText.h"

#include <string>

namespace wv {
namespace {

struct NamedColor {
  std::string_view name;
  Color32 color;
};

constexpr NamedColor kNames[] = {
    {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"red", {255, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},     {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"yellow", {255, 255, 0, 255}},  {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
    {"orange", {255, 165, 0, 255}},  {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseColorValue(std::string_view v, Color32& out) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: #FF8000 becomes 255, 128, 0, 255.
    uint8_t ch[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < v.size(); k += 2) {
      int hi = HexDigit(v[k]), lo = HexDigit(v[k + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color32(ch[0], ch[1], ch[2], ch[3]);
    return true;
  }
  // Names must match exactly, in lower case.
  for (auto& n : kNames)
    if (n.name == v) {
      out = n.color;
      return true;
    }
  return false;
}

// The length of an opening colour tag at the start of s, with its colour; 0 if none.
size_t OpeningTag(std::string_view s, Color32& color) {
  constexpr std::string_view kOpen = "<color=";
  if (s.substr(0, kOpen.size()) != kOpen) return 0;
  size_t close = s.find('>', kOpen.size());
  if (close == std::string_view::npos) return 0;
  if (!ParseColorValue(s.substr(kOpen.size(), close - kOpen.size()), color)) return 0;
  return close + 1;
}

}  // namespace

void ParseRichText(std::string_view text, Color32 base, std::vector<TextRun>& out) {
  out.clear();
  constexpr std::string_view kClose = "</color>";
  // The open colours, innermost last. Its depth is bounded by the text length.
  thread_local std::vector<Color32> stack;
  // The stack outlives the call, and a text with unclosed tags leaves colours on it.
  stack.clear();
  size_t runStart = 0;
  auto current = [&]() { return stack.empty() ? base : stack.back(); };
  auto flush = [&](size_t end) {
    if (end > runStart) out.push_back(TextRun{text.substr(runStart, end - runStart), current(), !stack.empty()});
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    Color32 c;
    if (size_t n = OpeningTag(text.substr(i), c)) {
      // Flushed before the push, because current() must still give the colour of the text that
      // ends here.
      flush(i);
      stack.push_back(c);
      i += n;
      runStart = i;
    } else if (!stack.empty() && text.substr(i, kClose.size()) == kClose) {
      flush(i);
      stack.pop_back();
      i += kClose.size();
      runStart = i;
    } else {
      ++i;  // not a tag we know: printed as it is
    }
  }
  // The last run has no tag to end it; an unclosed colour still applies.
  flush(text.size());
}

}  // namespace wv
