#pragma once
// Writes the host/client wire encodings: little-endian basic types, the packed
// unsigned 32-bit form, strings and arrays with a 16-bit count. Peers read
// these bytes back with NetReader; both sides must agree byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/Color.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv {

class NetWriter {
 public:
  NetWriter() = default;
  explicit NetWriter(size_t reserve) { bytes_.reserve(reserve); }

  void WriteByte(uint8_t v) { bytes_.push_back(v); }
  void WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
  void WriteUInt16(uint16_t v);
  void WriteUInt32(uint32_t v);
  void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
  void WriteFloat(float v);
  // Up to 240 in one byte, up to 2287 in two, up to 67823 in three, up to
  // 16777215 in four, anything else in five.
  void WritePackedUInt32(uint32_t v);
  // The packed form of the value's 32-bit pattern (-1 takes five bytes).
  void WritePackedInt32(int32_t v) { WritePackedUInt32(static_cast<uint32_t>(v)); }
  // A 16-bit byte count, then the UTF-8 bytes. Longer strings are cut at a
  // character boundary to fit the count.
  void WriteString(std::string_view s);
  void WriteVector3(const Vector3& v);
  void WriteQuaternion(const Quaternion& q);
  void WriteColor(const Color& c);
  // A 16-bit element count (0 for an absent array), then the floats.
  void WriteFloatArray(const std::vector<float>& a);
  void WriteBytes(const uint8_t* data, size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
  void WriteBytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }

  // Overwrites two bytes written earlier (a length filled in afterwards).
  void PatchUInt16(size_t at, uint16_t v);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Bytes the packed form of `v` takes.
int PackedUInt32Size(uint32_t v);

}  // namespace wv
