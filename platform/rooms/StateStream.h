#pragma once
// The payload of an owner's state stream: compact little-endian fields
// written by the owner (StateWriter) and read back in the same order by the
// other peers (StateReader). Reading past the end or a non-finite number marks
// the reader failed; the failed update is dropped as a whole.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv {

class StateWriter {
 public:
  void WriteBool(bool b) { WriteByte(b ? 1 : 0); }
  void WriteByte(uint8_t b) { bytes_.push_back(b); }
  void WriteInt(int32_t v);        // zigzag varint: small values take one byte
  void WriteFloat(float f);        // 4 bytes
  // A number known to lie within [-range, range], to 16 bits (2 bytes).
  void WriteHalfRange(float f, float range);
  void WriteVector3(const Vector3& v);  // 12 bytes
  // A unit rotation in 7 bytes (largest component dropped, three at 16 bits).
  void WriteRotation(const Quaternion& q);
  void WriteString(const std::string& s);  // varint length, at most 255 bytes kept

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

class StateReader {
 public:
  explicit StateReader(std::span<const uint8_t> data) : data_(data) {}
  bool ReadBool() { return ReadByte() != 0; }
  uint8_t ReadByte();
  int32_t ReadInt();
  float ReadFloat();
  float ReadHalfRange(float range);
  Vector3 ReadVector3();
  Quaternion ReadRotation();
  std::string ReadString();

  bool failed() const { return failed_; }
  bool atEnd() const { return pos_ == data_.size(); }

 private:
  bool need(size_t n);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace wv
