#pragma once

#include <bit>
#include <cstdint>

#include "nrbf/NrbfTypes.h"

namespace wv {

// One member or array slot of a stream: null, a primitive value (its raw little-endian bits,
// zero-extended), or a reference to an object of the document by index.
struct NrbfValue {
  enum class Kind : uint8_t { Null, Primitive, Object };

  Kind kind = Kind::Null;
  NrbfPrimitiveType type = NrbfPrimitiveType::None;
  uint32_t object = 0;
  uint64_t bits = 0;

  static NrbfValue Null() { return {}; }
  static NrbfValue Primitive(NrbfPrimitiveType t, uint64_t raw) { return {Kind::Primitive, t, 0, raw}; }
  static NrbfValue Int32(int32_t v) { return Primitive(NrbfPrimitiveType::Int32, static_cast<uint32_t>(v)); }
  static NrbfValue Single(float v) { return Primitive(NrbfPrimitiveType::Single, std::bit_cast<uint32_t>(v)); }
  static NrbfValue Boolean(bool v) { return Primitive(NrbfPrimitiveType::Boolean, v ? 1 : 0); }
  static NrbfValue Object(uint32_t index) { return {Kind::Object, NrbfPrimitiveType::None, index, 0}; }

  bool isNull() const { return kind == Kind::Null; }
  bool isObject() const { return kind == Kind::Object; }
  bool is(NrbfPrimitiveType t) const { return kind == Kind::Primitive && type == t; }

  int32_t asInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  float asSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
  double asDouble() const { return std::bit_cast<double>(bits); }
  bool asBoolean() const { return bits != 0; }
};

}  // namespace wv
