#pragma once
// Byte-level encoding of the room protocol: little-endian fixed numbers,
// LEB128 varints (zigzag for signed), strings as a varint byte count and
// UTF-8, and tagged Values. The reader checks every length against what is
// left, every count against its limit and every number for being finite; the
// first fault stops it and names the field.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Value.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv::wire {

// An IEEE number (float or double) as sizeof(F) little-endian bytes, appended
// to `out`, and read back from the bytes at `p`.
template <class F>
void AppendLittle(std::vector<uint8_t>& out, F value) {
  using U = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
  U u;
  std::memcpy(&u, &value, sizeof u);
  for (size_t i = 0; i < sizeof u; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
template <class F>
F LoadLittle(const uint8_t* p) {
  using U = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
  U u = 0;
  for (size_t i = 0; i < sizeof u; ++i) u |= static_cast<U>(p[i]) << (8 * i);
  F f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Bounds on what one decoded value may hold.
struct ValueLimits {
  int maxDepth = 4;            // nesting of lists and tables
  uint32_t maxCount = 64;      // elements of one list or table
  uint32_t maxString = 1024;   // bytes of one string or key
};

class Writer {
 public:
  Writer() { bytes_.reserve(64); }
  void U8(uint8_t v) { bytes_.push_back(v); }
  void Bool(bool b) { U8(b ? 1 : 0); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void F32(float f);
  void F64(double d);
  void VarU(uint64_t v);
  void VarI(int64_t v) { VarU((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void Str(std::string_view s);
  void Bytes(std::span<const uint8_t> b);  // varint length + bytes
  void Raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), c, c + n);
  }
  void Vec3(const Vector3& v);
  void Quat(const Quaternion& q);
  void Val(const Value& v);
  void StrList(const std::vector<std::string>& list);

  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t U8(const char* field);
  bool Bool(const char* field);
  uint16_t U16(const char* field);
  float F32(const char* field);  // finite only
  double F64(const char* field);
  uint64_t VarU(const char* field);
  int64_t VarI(const char* field);
  // A varint that must lie within [lo, hi].
  int64_t Int(const char* field, int64_t lo, int64_t hi);
  std::string Str(const char* field, uint32_t maxBytes);
  std::span<const uint8_t> Bytes(const char* field, uint32_t maxBytes);
  Vector3 Vec3(const char* field);
  Quaternion Quat(const char* field);  // finite, near unit length
  Value Val(const char* field, const ValueLimits& limits);
  std::vector<std::string> StrList(const char* field, uint32_t maxCount, uint32_t maxBytes);
  // A count that must lie within [0, max] and fit in what is left (each
  // element taking at least `minBytes`).
  uint32_t Count(const char* field, uint32_t max, uint32_t minBytes = 1);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ == data_.size(); }
  void Fail(const char* field, const char* why);

 private:
  bool need(size_t n, const char* field);
  template <class F>
  F finite(const char* field);
  Value val(const char* field, const ValueLimits& limits, int depth);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace wv::wire
