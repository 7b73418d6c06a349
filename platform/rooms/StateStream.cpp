/*
 * Packs values into a plain byte vector and takes them apart again. The bytes carry no tags or
 * names, so reads must match the writes in kind and order. The first failed read sets a flag that
 * stays set, and later reads then return zero, empty or identity, so a caller may read everything
 * and check failed() once.
 */
#include "rooms/StateStream.h"

#include <algorithm>
#include <cmath>

#include "rooms/Wire.h"

namespace wv {

void StateWriter::WriteInt(int32_t v) {
  // Zigzag folds the sign into the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3, so small negatives
  // stay short too.
  uint32_t u = (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
  while (u >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(u | 0x80));
    u >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(u));
}

void StateWriter::WriteFloat(float f) { wire::AppendLittle(bytes_, f); }

void StateWriter::WriteHalfRange(float f, float range) {
  // A non-finite number is written as 0, since clamp would let NaN through to lround. With range
  // 10, 5 becomes 0.5 and is stored as 16384.
  float t = range > 0 && std::isfinite(f) ? std::clamp(f / range, -1.0f, 1.0f) : 0.0f;
  auto q = static_cast<int16_t>(std::lround(t * 32767.0f));
  auto u = static_cast<uint16_t>(q);
  bytes_.push_back(static_cast<uint8_t>(u));
  bytes_.push_back(static_cast<uint8_t>(u >> 8));
}

void StateWriter::WriteVector3(const Vector3& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
  WriteFloat(v.z);
}

void StateWriter::WriteRotation(const Quaternion& qIn) {
  Quaternion q = Quaternion::Normalize(qIn);
  float c[4] = {q.x, q.y, q.z, q.w};
  int big = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[big])) big = i;
  // q and -q are the same rotation, so flipping all signs makes the dropped component positive and
  // its sign need not be sent.
  float sign = c[big] < 0 ? -1.0f : 1.0f;
  WriteByte(static_cast<uint8_t>(big));
  // The others lie within +-1/sqrt(2).
  for (int i = 0; i < 4; ++i)
    if (i != big) WriteHalfRange(c[i] * sign, 0.70710678f);
}

void StateWriter::WriteString(const std::string& s) {
  size_t n = std::min<size_t>(s.size(), 255);
  WriteByte(static_cast<uint8_t>(n));
  bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<long>(n));
}

bool StateReader::need(size_t n) {
  if (failed_ || data_.size() - pos_ < n) {
    failed_ = true;
    return false;
  }
  return true;
}

uint8_t StateReader::ReadByte() { return need(1) ? data_[pos_++] : 0; }

int32_t StateReader::ReadInt() {
  uint32_t u = 0;
  // Five groups of 7 bits cover 32 bits; a fifth byte that still announces another fails the read.
  for (int shift = 0; shift < 35; shift += 7) {
    if (!need(1)) return 0;
    uint8_t b = data_[pos_++];
    u |= static_cast<uint32_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1));
  }
  failed_ = true;
  return 0;
}

float StateReader::ReadFloat() {
  if (!need(4)) return 0;
  float f = wire::LoadLittle<float>(&data_[pos_]);
  pos_ += 4;
  if (!std::isfinite(f)) {
    failed_ = true;
    return 0;
  }
  return f;
}

float StateReader::ReadHalfRange(float range) {
  if (!need(2)) return 0;
  auto u = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return static_cast<float>(static_cast<int16_t>(u)) / 32767.0f * range;
}

Vector3 StateReader::ReadVector3() {
  Vector3 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  v.z = ReadFloat();
  return v;
}

Quaternion StateReader::ReadRotation() {
  uint8_t big = ReadByte();
  // big indexes c below, so a value over 3 must stop here.
  if (big > 3) failed_ = true;
  if (failed_) return Quaternion::identity();
  float c[4];
  float sum = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == big) continue;
    c[i] = ReadHalfRange(0.70710678f);
    sum += c[i] * c[i];
  }
  if (failed_) return Quaternion::identity();
  // Rounded or odd input can bring sum above 1; the max keeps the root from becoming NaN.
  c[big] = std::sqrt(std::max(0.0f, 1.0f - sum));
  return Quaternion::Normalize(Quaternion(c[0], c[1], c[2], c[3]));
}

std::string StateReader::ReadString() {
  uint8_t n = ReadByte();
  if (!need(n)) return {};
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

}  // namespace wv
