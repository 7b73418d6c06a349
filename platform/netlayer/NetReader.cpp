/*
 * Decodes the host/client wire encodings and gives each refusal reason a printable name. Reads of
 * raw bytes go through need(), which checks the bounds before a byte is touched and leaves the
 * position alone on failure, so pos_ stays within size_. Composite reads are built from the small
 * ones and lean on the sticky error instead of testing after each step.
 */
#include "netlayer/NetReader.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "netlayer/Utf8Check.h"

namespace wv {

const char* NetRefusalName(NetRefusal r) {
  switch (r) {
    case NetRefusal::None: return "none";
    case NetRefusal::Truncated: return "truncated";
    case NetRefusal::TrailingBytes: return "trailing bytes";
    case NetRefusal::BadPackedLead: return "bad packed lead byte";
    case NetRefusal::CountTooLarge: return "count beyond the bytes left";
    case NetRefusal::NonFinite: return "non-finite number";
    case NetRefusal::BadBool: return "bad boolean";
    case NetRefusal::BadUtf8: return "text not UTF-8";
    case NetRefusal::OverLong: return "over-long";
    case NetRefusal::BadFrame: return "bad frame";
    case NetRefusal::UnknownMessage: return "unknown message";
    case NetRefusal::UnknownObject: return "unknown object";
    case NetRefusal::WrongComponent: return "wrong component";
    case NetRefusal::NotOwner: return "not the owner";
    case NetRefusal::NotReady: return "not ready";
    case NetRefusal::DuplicatePlayer: return "duplicate player";
    case NetRefusal::BadValue: return "bad value";
    case NetRefusal::RateLimited: return "rate limited";
    case NetRefusal::Count: break;
  }
  return "?";
}

// The subtraction cannot wrap, since pos_ never passes size_. After an earlier failure even
// need(0) is refused, so ReadString stops when its length could not be read.
bool NetReader::need(size_t n) {
  if (!ok()) return false;
  if (size_ - pos_ < n) {
    Fail(NetRefusal::Truncated);
    return false;
  }
  return true;
}

uint8_t NetReader::ReadByte() {
  if (!need(1)) return 0;
  return data_[pos_++];
}

bool NetReader::ReadBool() {
  uint8_t b = ReadByte();
  if (b > 1) {
    Fail(NetRefusal::BadBool);
    return false;
  }
  return b == 1;
}

uint16_t NetReader::ReadUInt16() {
  if (!need(2)) return 0;
  // Low byte first: the bytes 34 12 (hex) give 0x1234.
  uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t NetReader::ReadUInt32() {
  if (!need(4)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}

float NetReader::ReadFloat() {
  uint32_t bits = ReadUInt32();
  float f;
  std::memcpy(&f, &bits, 4);
  if (!std::isfinite(f)) {
    Fail(NetRefusal::NonFinite);
    return 0;
  }
  return f;
}

// The lead byte picks the form. Up to 240 it is the value itself; 241..248 cover 240 to 2287 with
// one more byte, so 242, 4 gives 240 + 256 + 4 = 500; 249 covers 2288 to 67823 with two, high byte
// first. 250 and 251 carry three and four bytes, low byte first.
uint32_t NetReader::ReadPackedUInt32() {
  uint8_t a0 = ReadByte();
  if (!ok()) return 0;
  if (a0 < 241) return a0;
  if (a0 <= 248) {
    uint8_t a1 = ReadByte();
    return ok() ? 240 + 256u * (a0 - 241u) + a1 : 0;
  }
  if (a0 == 249) {
    uint8_t a1 = ReadByte(), a2 = ReadByte();
    return ok() ? 2288 + 256u * a1 + a2 : 0;
  }
  if (a0 == 250) {
    if (!need(3)) return 0;
    uint32_t v = data_[pos_] | (data_[pos_ + 1] << 8) | (static_cast<uint32_t>(data_[pos_ + 2]) << 16);
    pos_ += 3;
    return v;
  }
  if (a0 == 251) return ReadUInt32();
  Fail(NetRefusal::BadPackedLead);
  return 0;
}

std::string NetReader::ReadString() {
  uint16_t n = ReadUInt16();
  if (!need(n)) return {};
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  if (!IsValidUtf8(s)) {
    Fail(NetRefusal::BadUtf8);
    return {};
  }
  return s;
}

Vector3 NetReader::ReadVector3() {
  Vector3 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  v.z = ReadFloat();
  return ok() ? v : Vector3();
}

Quaternion NetReader::ReadQuaternion() {
  Quaternion q;
  q.x = ReadFloat();
  q.y = ReadFloat();
  q.z = ReadFloat();
  q.w = ReadFloat();
  return ok() ? q : Quaternion();
}

Color NetReader::ReadColor() {
  Color c;
  c.r = ReadFloat();
  c.g = ReadFloat();
  c.b = ReadFloat();
  c.a = ReadFloat();
  return ok() ? c : Color();
}

std::vector<float> NetReader::ReadFloatArray() {
  // Checked before the reserve: 100 floats claimed with 399 bytes left fail without allocating.
  uint16_t n = ReadCount(4);
  std::vector<float> out;
  if (!ok()) return out;
  out.reserve(n);
  for (uint16_t i = 0; i < n && ok(); ++i) out.push_back(ReadFloat());
  if (!ok()) out.clear();
  return out;
}

uint16_t NetReader::ReadCount(size_t minItemBytes) {
  uint16_t n = ReadUInt16();
  if (ok() && static_cast<size_t>(n) * minItemBytes > size_ - pos_) {
    Fail(NetRefusal::CountTooLarge);
    return 0;
  }
  return ok() ? n : 0;
}

// The new reader looks at the same bytes without a copy, so they must outlive it. Its later
// failures do not touch this reader, which already stands past them.
NetReader NetReader::Sub(size_t n) {
  if (!need(n)) {
    NetReader bad;
    bad.Fail(NetRefusal::Truncated);
    return bad;
  }
  NetReader r(data_ + pos_, n);
  pos_ += n;
  return r;
}

}  // namespace wv
