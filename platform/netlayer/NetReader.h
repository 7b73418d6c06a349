#pragma once
// Reads the host/client wire encodings written by NetWriter from bytes a peer
// sent. Every read is checked: running past the end, a packed integer with a
// lead byte of 252..255, a count beyond the bytes left, a non-finite float, a
// boolean other than 0/1 or text that is not UTF-8 makes the reader fail. The
// first failure sticks (later reads return zeros) and names the reason, so a
// decoder reads all its fields and checks ok() once before acting on them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "math/Color.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "netlayer/NetRefusal.h"

namespace wv {

class NetReader {
 public:
  NetReader() = default;
  NetReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit NetReader(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

  bool ok() const { return error_ == NetRefusal::None; }
  NetRefusal error() const { return error_; }
  size_t remaining() const { return ok() ? size_ - pos_ : 0; }
  size_t position() const { return pos_; }
  bool atEnd() const { return pos_ == size_; }

  uint8_t ReadByte();
  bool ReadBool();
  uint16_t ReadUInt16();
  uint32_t ReadUInt32();
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  float ReadFloat();
  uint32_t ReadPackedUInt32();
  int32_t ReadPackedInt32() { return static_cast<int32_t>(ReadPackedUInt32()); }
  std::string ReadString();
  Vector3 ReadVector3();
  Quaternion ReadQuaternion();
  Color ReadColor();
  std::vector<float> ReadFloatArray();
  // A 16-bit count of items that take at least `minItemBytes` each; fails when
  // that many cannot fit in the bytes left.
  uint16_t ReadCount(size_t minItemBytes);
  // A reader over the next `n` bytes, which this reader skips.
  NetReader Sub(size_t n);

  // Marks the read failed (keeps the first reason).
  void Fail(NetRefusal reason) {
    if (error_ == NetRefusal::None) error_ = reason;
  }
  // True when every read succeeded and nothing is left over.
  bool Finish() {
    if (ok() && !atEnd()) Fail(NetRefusal::TrailingBytes);
    return ok();
  }

 private:
  bool need(size_t n);
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  NetRefusal error_ = NetRefusal::None;
};

}  // namespace wv
