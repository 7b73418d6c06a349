/*
 * Appends records to a public byte vector through calls that return the builder, so a stream reads
 * left to right. It checks nothing, which lets tests write broken streams.
 */
#pragma once

// Hand-made MS-NRBF streams for reader tests: the byte layouts as the format defines them.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace wv::testing {

class StreamBuilder {
 public:
  std::vector<uint8_t> bytes;

  StreamBuilder& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  StreamBuilder& i32(int32_t v) {
    // Low byte first, so 77 becomes 4d 00 00 00. The unsigned cast makes -1 four ff bytes.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBuilder& f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return i32(static_cast<int32_t>(bits));
  }
  StreamBuilder& lps(std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    // Seven bits per byte, low group first: 300 becomes ac 02. An empty string still gets its zero
    // byte.
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      u8(n ? (b | 0x80) : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBuilder& header(int32_t rootId = 1) { return u8(0x00).i32(rootId).i32(-1).i32(1).i32(0); }
  StreamBuilder& library(int32_t id, std::string_view name) { return u8(0x0c).i32(id).lps(name); }
  StreamBuilder& string(int32_t id, std::string_view text) { return u8(0x06).i32(id).lps(text); }
  StreamBuilder& ref(int32_t id) { return u8(0x09).i32(id); }
  StreamBuilder& null() { return u8(0x0a); }
  StreamBuilder& end() { return u8(0x0b); }
};

}  // namespace wv::testing
