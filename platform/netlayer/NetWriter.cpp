/*
 * Appends values to a growing byte vector. Floats, and the vectors, quaternions, colours and
 * arrays built from them, go through WriteUInt32, and 16-bit counts through WriteUInt16, so those
 * two set the byte order for them. Nothing here reports an error: oversized strings and arrays are
 * cut, and a patch outside the buffer is ignored.
 */
#include "netlayer/NetWriter.h"

#include <cstring>

#include "netlayer/Utf8Check.h"

namespace wv {

void NetWriter::WriteUInt16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v & 0xff));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void NetWriter::WriteUInt32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void NetWriter::WriteFloat(float v) {
  uint32_t bits;
  // Copies the bit pattern, so NaN and negative zero are kept as they are.
  std::memcpy(&bits, &v, 4);
  WriteUInt32(bits);
}

// These limits must match the branches of WritePackedUInt32.
int PackedUInt32Size(uint32_t v) {
  if (v <= 240) return 1;
  if (v <= 2287) return 2;
  if (v <= 67823) return 3;
  if (v <= 16777215) return 4;
  return 5;
}

void NetWriter::WritePackedUInt32(uint32_t v) {
  if (v <= 240) {
    WriteByte(static_cast<uint8_t>(v));
  } else if (v <= 2287) {
    // The first byte, 241 to 248, holds the high part: 500 leaves 260, written as 242, 4. The top
    // value 2287 gives 248, 255, which keeps 249 free as the next marker.
    WriteByte(static_cast<uint8_t>(241 + (v - 240) / 256));
    WriteByte(static_cast<uint8_t>((v - 240) % 256));
  } else if (v <= 67823) {
    WriteByte(249);
    // High byte first, unlike the longer forms below: 3000 leaves 712, written as 249, 2, 200.
    WriteByte(static_cast<uint8_t>((v - 2288) / 256));
    WriteByte(static_cast<uint8_t>((v - 2288) % 256));
  } else if (v <= 16777215) {
    WriteByte(250);
    for (int i = 0; i < 3; ++i) WriteByte(static_cast<uint8_t>(v >> (8 * i)));
  } else {
    WriteByte(251);
    for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(v >> (8 * i)));
  }
}

void NetWriter::WriteString(std::string_view s) {
  // Cut before the character that would cross the count's limit.
  size_t n = s.size() > 0xffff ? Utf8PrefixLength(s, 0xffff) : s.size();
  WriteUInt16(static_cast<uint16_t>(n));
  WriteBytes(reinterpret_cast<const uint8_t*>(s.data()), n);
}

void NetWriter::WriteVector3(const Vector3& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
  WriteFloat(v.z);
}

void NetWriter::WriteQuaternion(const Quaternion& q) {
  WriteFloat(q.x);
  WriteFloat(q.y);
  WriteFloat(q.z);
  WriteFloat(q.w);
}

void NetWriter::WriteColor(const Color& c) {
  WriteFloat(c.r);
  WriteFloat(c.g);
  WriteFloat(c.b);
  WriteFloat(c.a);
}

void NetWriter::WriteFloatArray(const std::vector<float>& a) {
  // Without the cap, 65536 elements would be written with a count of 0 and their floats read as
  // whatever comes next.
  size_t n = a.size() > 0xffff ? 0xffff : a.size();
  WriteUInt16(static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) WriteFloat(a[i]);
}

void NetWriter::PatchUInt16(size_t at, uint16_t v) {
  // Both bytes must already exist: in a 10-byte buffer, 8 is the last position that works.
  if (at + 2 > bytes_.size()) return;
  bytes_[at] = static_cast<uint8_t>(v & 0xff);
  bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace wv
