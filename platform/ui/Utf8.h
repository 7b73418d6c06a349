#pragma once
// UTF-8 decoding for text layout and input fields. Malformed bytes (stray
// continuation bytes, overlong forms, surrogates, values past U+10FFFF) decode
// as U+FFFD one byte at a time, so any byte string lays out without failing.
#include <cstdint>
#include <string>
#include <string_view>

namespace wv {

constexpr uint32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[i] and advances i past it (at least one byte).
uint32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, uint32_t codepoint);
size_t CountCodepoints(std::string_view s);
// Byte length of s without its last code point (s.size() when empty).
size_t DropLastCodepoint(std::string_view s);
// Upper case of Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic letters.
uint32_t ToUpperCodepoint(uint32_t cp);

}  // namespace wv
