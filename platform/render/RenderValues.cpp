/*
 * Turns parsed data values into colours, vectors, numbers and flags, and refuses a value of the
 * wrong shape instead of converting it. The array forms go through Numbers into a scratch array,
 * so a bad array leaves the caller's output untouched. The key readers count a missing key as
 * success, so whatever the caller stored beforehand serves as the default.
 */
#include "render/RenderValues.h"

#include <cmath>

namespace wv {
namespace {

// `out` needs room for maxCount floats and may be partly written when this fails. The finite test
// is made after narrowing, on the value that will really be used.
bool Numbers(const Value& v, float* out, size_t minCount, size_t maxCount) {
  if (!v.isArray() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    const Value& e = v.asArray()[i];
    if (!e.isNumber()) return false;
    out[i] = static_cast<float>(e.asNumber());
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

bool ReadColor(const Value& v, Color& out) {
  if (v.isString()) return Color::TryParseHex(v.asString(), out);
  // Alpha starts at 1 and a three-element array leaves it alone, so [0.2, 0.4, 0.6] reads as
  // opaque.
  float c[4] = {0, 0, 0, 1};
  if (!Numbers(v, c, 3, 4)) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadVector2(const Value& v, Vector2& out) {
  float c[2];
  if (!Numbers(v, c, 2, 2)) return false;
  out = {c[0], c[1]};
  return true;
}

bool ReadVector3(const Value& v, Vector3& out) {
  float c[3];
  if (!Numbers(v, c, 3, 3)) return false;
  out = {c[0], c[1], c[2]};
  return true;
}

bool ReadColorKey(const Value& obj, const char* key, Color& out, std::string& error) {
  const Value* v = obj.isObject() ? obj.find(key) : nullptr;
  if (!v) return true;
  if (ReadColor(*v, out)) return true;
  error = std::string("\"") + key + "\" is not a colour";
  return false;
}

bool ReadNumberKey(const Value& obj, const char* key, float& out, std::string& error) {
  const Value* v = obj.isObject() ? obj.find(key) : nullptr;
  if (!v) return true;
  if (v->isNumber() && std::isfinite(v->asNumber())) {
    out = static_cast<float>(v->asNumber());
    return true;
  }
  error = std::string("\"") + key + "\" is not a number";
  return false;
}

bool ReadBoolKey(const Value& obj, const char* key, bool& out, std::string& error) {
  const Value* v = obj.isObject() ? obj.find(key) : nullptr;
  if (!v) return true;
  if (v->isBool()) {
    out = v->asBool();
    return true;
  }
  error = std::string("\"") + key + "\" is not true or false";
  return false;
}

}  // namespace wv
