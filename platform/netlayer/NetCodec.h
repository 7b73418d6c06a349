#pragma once
// How each argument and list item type travels: integers as the packed form
// of their 32-bit pattern, floats and vectors as little-endian floats,
// booleans as one byte, strings and arrays with a 16-bit count. Item records
// (a vehicle sample ...) add their own NetCodec specialisation next to their
// definition: Write, Read and the fewest bytes one item takes on the wire.
#include <cstdint>
#include <string>
#include <vector>

#include "math/Color.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetWriter.h"

namespace wv {

template <class T>
struct NetCodec;

template <>
struct NetCodec<bool> {
  static constexpr size_t kMinBytes = 1;
  static void Write(NetWriter& w, bool v) { w.WriteBool(v); }
  static bool Read(NetReader& r) { return r.ReadBool(); }
};

template <>
struct NetCodec<int32_t> {
  static constexpr size_t kMinBytes = 1;
  static void Write(NetWriter& w, int32_t v) { w.WritePackedInt32(v); }
  static int32_t Read(NetReader& r) { return r.ReadPackedInt32(); }
};

template <>
struct NetCodec<uint32_t> {
  static constexpr size_t kMinBytes = 1;
  static void Write(NetWriter& w, uint32_t v) { w.WritePackedUInt32(v); }
  static uint32_t Read(NetReader& r) { return r.ReadPackedUInt32(); }
};

template <>
struct NetCodec<float> {
  static constexpr size_t kMinBytes = 4;
  static void Write(NetWriter& w, float v) { w.WriteFloat(v); }
  static float Read(NetReader& r) { return r.ReadFloat(); }
};

template <>
struct NetCodec<std::string> {
  static constexpr size_t kMinBytes = 2;
  static void Write(NetWriter& w, const std::string& v) { w.WriteString(v); }
  static std::string Read(NetReader& r) { return r.ReadString(); }
};

template <>
struct NetCodec<Vector3> {
  static constexpr size_t kMinBytes = 12;
  static void Write(NetWriter& w, const Vector3& v) { w.WriteVector3(v); }
  static Vector3 Read(NetReader& r) { return r.ReadVector3(); }
};

template <>
struct NetCodec<Quaternion> {
  static constexpr size_t kMinBytes = 16;
  static void Write(NetWriter& w, const Quaternion& v) { w.WriteQuaternion(v); }
  static Quaternion Read(NetReader& r) { return r.ReadQuaternion(); }
};

template <>
struct NetCodec<Color> {
  static constexpr size_t kMinBytes = 16;
  static void Write(NetWriter& w, const Color& v) { w.WriteColor(v); }
  static Color Read(NetReader& r) { return r.ReadColor(); }
};

// Arrays: a 16-bit element count, then the elements.
template <class T>
struct NetCodec<std::vector<T>> {
  static constexpr size_t kMinBytes = 2;
  static void Write(NetWriter& w, const std::vector<T>& v) {
    size_t n = v.size() > 0xffff ? 0xffff : v.size();
    w.WriteUInt16(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) NetCodec<T>::Write(w, v[i]);
  }
  static std::vector<T> Read(NetReader& r) {
    uint16_t n = r.ReadCount(NetCodec<T>::kMinBytes);
    std::vector<T> out;
    if (!r.ok()) return out;
    out.reserve(n);
    for (uint16_t i = 0; i < n && r.ok(); ++i) out.push_back(NetCodec<T>::Read(r));
    if (!r.ok()) out.clear();
    return out;
  }
};

}  // namespace wv
