#pragma once
// Numbers typed by people (command-line flags, setting overrides): the whole
// text must be the number, and it must be finite and inside the range the
// caller gives, so "nan", "inf", "1e309" or a count past 64 bits never turn
// into a limit that is silently no limit at all.
#include <cstdint>
#include <string>
#include <string_view>

namespace wv {

// A whole number lo..hi in decimal ("12", "+12"; no fraction, no exponent).
bool ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& out);
// A finite decimal number lo..hi ("0.5", "2", "1e3").
bool ParseFiniteNumber(std::string_view text, double lo, double hi, double& out);

}  // namespace wv
