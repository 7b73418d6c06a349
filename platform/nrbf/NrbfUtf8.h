#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wv {

// Strict UTF-8 as the runtime's reader checks it: no overlong forms, no surrogates,
// nothing above U+10FFFF.

// Decodes one code point at text[0..available); returns its length in bytes, 0 if invalid.
size_t DecodeUtf8(const uint8_t* text, size_t available, uint32_t& codePoint);

bool IsValidUtf8(std::string_view text);

// text with every invalid sequence replaced by U+FFFD, as the runtime's writer does with a
// lone surrogate, so what we write can always be read back.
std::string ToValidUtf8(std::string_view text);

void AppendUtf8CodePoint(std::string& out, uint32_t codePoint);

}  // namespace wv
