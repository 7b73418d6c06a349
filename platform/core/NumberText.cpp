/*
 * Both parsers drop one leading plus, give the rest to std::from_chars, and write the result only
 * after each check passes, so a failed call leaves the caller's value untouched.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace wv {

bool ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  // from_chars accepts a minus sign but no plus, so one is removed by hand: "+12" gives 12, while
  // "++12" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseFiniteNumber(std::string_view text, double lo, double hi, double& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  double v = 0;
  // Plain decimal forms only: from_chars takes neither "inf"/"nan" as finite nor hex.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace wv
