/*
 * Turns protocol fields into bytes and back, with Writer and Reader methods that mirror each
 * other. Larger shapes are built from small ones: strings, byte runs and lists start with a VarU
 * count, and a Value starts with a tag byte that decides how the rest is read. Writer applies no
 * limits, while Reader passes its reads through need, which refuses them once an error is
 * recorded. A caller can therefore decode a whole message and test ok() once before using the
 * results.
 */
#include "rooms/Wire.h"

#include <cmath>

namespace wv::wire {

namespace {
// These numbers go on the wire, so reordering them or inserting one in the middle changes what
// peers read. The two booleans have their own tags and need no payload.
enum Tag : uint8_t { kNull = 0, kFalse, kTrue, kInt, kF32, kF64, kStr, kArray, kObject };
}

void Writer::F32(float f) { AppendLittle(bytes_, f); }

void Writer::F64(double d) { AppendLittle(bytes_, d); }

// Seven bits per byte, lowest first, the top bit meaning that more follow: 300 is written as 0xAC
// 0x02.
void Writer::VarU(uint64_t v) {
  while (v >= 0x80) {
    U8(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  U8(static_cast<uint8_t>(v));
}

void Writer::Str(std::string_view s) {
  VarU(s.size());
  Raw(s.data(), s.size());
}

void Writer::Bytes(std::span<const uint8_t> b) {
  VarU(b.size());
  Raw(b.data(), b.size());
}

void Writer::Vec3(const Vector3& v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void Writer::Quat(const Quaternion& q) {
  F32(q.x);
  F32(q.y);
  F32(q.z);
  F32(q.w);
}

void Writer::Val(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: U8(kNull); break;
    case Value::Kind::Bool: U8(v.asBool() ? kTrue : kFalse); break;
    case Value::Kind::Int: U8(kInt); VarI(v.asInt()); break;
    case Value::Kind::Float: {
      double d = v.asNumber();
      float f = static_cast<float>(d);
      // The short form is used only when it gives back the same double: 0.5 takes 5 bytes with its
      // tag, 0.1 takes 9.
      if (static_cast<double>(f) == d) {
        U8(kF32);
        F32(f);
      } else {
        U8(kF64);
        F64(d);
      }
      break;
    }
    case Value::Kind::String: U8(kStr); Str(v.asString()); break;
    case Value::Kind::Array:
      U8(kArray);
      VarU(v.asArray().size());
      for (auto& e : v.asArray()) Val(e);
      break;
    case Value::Kind::Object:
      U8(kObject);
      VarU(v.asObject().size());
      for (auto& [k, e] : v.asObject()) {
        Str(k);
        Val(e);
      }
      break;
  }
}

void Writer::StrList(const std::vector<std::string>& list) {
  VarU(list.size());
  for (auto& s : list) Str(s);
}

void Reader::Fail(const char* field, const char* why) {
  // The first error is kept, as later ones only follow from it. Moving to the end leaves
  // remaining() at 0.
  if (error_.empty()) error_ = std::string(field) + ": " + why;
  pos_ = data_.size();
}

bool Reader::need(size_t n, const char* field) {
  if (!ok()) return false;
  // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a huge
  // n.
  if (data_.size() - pos_ < n) {
    Fail(field, "truncated");
    return false;
  }
  return true;
}

uint8_t Reader::U8(const char* field) {
  if (!need(1, field)) return 0;
  return data_[pos_++];
}

bool Reader::Bool(const char* field) {
  uint8_t b = U8(field);
  if (b > 1) Fail(field, "not a boolean");
  return b == 1;
}

uint16_t Reader::U16(const char* field) {
  if (!need(2, field)) return 0;
  uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

template <class F>
F Reader::finite(const char* field) {
  if (!need(sizeof(F), field)) return 0;
  F f = LoadLittle<F>(&data_[pos_]);
  pos_ += sizeof(F);
  if (!std::isfinite(f)) {
    Fail(field, "not a finite number");
    return 0;
  }
  return f;
}

float Reader::F32(const char* field) { return finite<float>(field); }

double Reader::F64(const char* field) { return finite<double>(field); }

uint64_t Reader::VarU(const char* field) {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (!need(1, field)) return 0;
    uint8_t b = data_[pos_++];
    // The tenth byte has room for just bit 63; higher payload bits would be lost in the shift, so
    // they are refused.
    if (shift == 63 && (b & 0x7e)) {
      Fail(field, "varint overflows");
      return 0;
    }
    v |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return v;
  }
  Fail(field, "varint too long");
  return 0;
}

int64_t Reader::VarI(const char* field) {
  uint64_t u = VarU(field);
  // Undoes the zigzag: 5 gives 2 with all bits flipped, which is -3.
  return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
}

int64_t Reader::Int(const char* field, int64_t lo, int64_t hi) {
  int64_t v = VarI(field);
  // When the varint itself failed, the 0 returned may lie outside [lo, hi], so ok() must be
  // checked before the result is used.
  if (ok() && (v < lo || v > hi)) {
    Fail(field, "out of range");
    return lo;
  }
  return v;
}

std::string Reader::Str(const char* field, uint32_t maxBytes) {
  uint64_t n = VarU(field);
  if (!ok()) return {};
  // The limit is tested before anything is allocated for the string.
  if (n > maxBytes) {
    Fail(field, "too long");
    return {};
  }
  if (!need(n, field)) return {};
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::span<const uint8_t> Reader::Bytes(const char* field, uint32_t maxBytes) {
  uint64_t n = VarU(field);
  if (!ok()) return {};
  if (n > maxBytes) {
    Fail(field, "too long");
    return {};
  }
  if (!need(n, field)) return {};
  // The result is a view into the reader's input, not a copy, and is valid only as long as that
  // buffer.
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

Vector3 Reader::Vec3(const char* field) {
  Vector3 v;
  v.x = F32(field);
  v.y = F32(field);
  v.z = F32(field);
  return v;
}

Quaternion Reader::Quat(const char* field) {
  Quaternion q;
  q.x = F32(field);
  q.y = F32(field);
  q.z = F32(field);
  q.w = F32(field);
  if (!ok()) return Quaternion::identity();
  // This is the squared length, so the bounds below admit lengths from 0.01 to 2. Large finite
  // components can overflow it to infinity, which the upper bound refuses.
  float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Callers may zero components of a rotation (keeping only its yaw), so any
  // rotation of reasonable length is taken and made unit length.
  if (!(n2 > 1e-4f && n2 < 4.0f)) {
    Fail(field, "not a rotation");
    return Quaternion::identity();
  }
  // Close enough to unit length is kept as sent, so decoding is stable.
  if (std::fabs(n2 - 1.0f) < 1e-5f) return q;
  float inv = 1.0f / std::sqrt(n2);
  return Quaternion(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
}

uint32_t Reader::Count(const char* field, uint32_t max, uint32_t minBytes) {
  uint64_t n = VarU(field);
  if (!ok()) return 0;
  if (n > max) {
    Fail(field, "too many elements");
    return 0;
  }
  // Checked before callers reserve space, so a short message cannot claim a long list: 50 elements
  // of 2 bytes need 100 bytes left. Two 32-bit factors cannot overflow the 64-bit product.
  if (n * minBytes > remaining()) {
    Fail(field, "count exceeds the message");
    return 0;
  }
  return static_cast<uint32_t>(n);
}

Value Reader::Val(const char* field, const ValueLimits& limits) { return val(field, limits, 0); }

Value Reader::val(const char* field, const ValueLimits& limits, int depth) {
  uint8_t tag = U8(field);
  if (!ok()) return {};
  switch (tag) {
    case kNull: return {};
    case kFalse: return Value(false);
    case kTrue: return Value(true);
    case kInt: return Value(VarI(field));
    case kF32: return Value(static_cast<double>(F32(field)));
    case kF64: return Value(F64(field));
    case kStr: return Value(Str(field, limits.maxString));
    case kArray: {
      // Depth starts at 0, so a maxDepth of 4 allows four containers inside one another and
      // refuses the fifth.
      if (depth >= limits.maxDepth) {
        Fail(field, "nested too deep");
        return {};
      }
      uint32_t n = Count(field, limits.maxCount);
      Value::Array a;
      a.reserve(n);
      for (uint32_t i = 0; i < n && ok(); ++i) a.push_back(val(field, limits, depth + 1));
      // A list that failed partway is dropped as a whole and comes back as null.
      return ok() ? Value(std::move(a)) : Value();
    }
    case kObject: {
      if (depth >= limits.maxDepth) {
        Fail(field, "nested too deep");
        return {};
      }
      // An entry takes at least 2 bytes: the key's length and the value's tag.
      uint32_t n = Count(field, limits.maxCount, 2);
      Value::Object o;
      o.reserve(n);
      for (uint32_t i = 0; i < n && ok(); ++i) {
        std::string k = Str(field, limits.maxString);
        Value e = val(field, limits, depth + 1);
        // A linear search is enough, as maxCount bounds the table. A repeated key ends the outer
        // loop through ok().
        for (auto& m : o)
          if (m.first == k) Fail(field, "a key occurs twice");
        o.emplace_back(std::move(k), std::move(e));
      }
      return ok() ? Value(std::move(o)) : Value();
    }
    default: Fail(field, "unknown value tag"); return {};
  }
}

std::vector<std::string> Reader::StrList(const char* field, uint32_t maxCount, uint32_t maxBytes) {
  uint32_t n = Count(field, maxCount);
  std::vector<std::string> out;
  out.reserve(n);
  // After a failure the list may be partly filled, unlike the containers in val.
  for (uint32_t i = 0; i < n && ok(); ++i) out.push_back(Str(field, maxBytes));
  return out;
}

}  // namespace wv::wire
