#pragma once
// Strict UTF-8 checks for text that arrives from peers: no stray continuation
// bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
#include <cstddef>
#include <string_view>

namespace wv {

bool IsValidUtf8(std::string_view s);
// The longest prefix of `s` of at most `maxBytes` bytes that ends on a
// character boundary (s is expected to be valid UTF-8).
size_t Utf8PrefixLength(std::string_view s, size_t maxBytes);

}  // namespace wv
