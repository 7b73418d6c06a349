/*
 * Looks up and inserts the members of object values by scanning them in order, so the cost of a
 * lookup grows with their number and the first of two equal keys wins. The typed getters all go
 * through find, which is why they return the fallback even when the value itself is not an object.
 */
#include "core/Value.h"

namespace wv {

const Value* Value::find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (auto& m : asObject())
    if (m.first == key) return &m.second;
  return nullptr;
}

Value* Value::find(std::string_view key) {
  if (!isObject()) return nullptr;
  for (auto& m : asObject())
    if (m.first == key) return &m.second;
  return nullptr;
}

Value& Value::operator[](std::string_view key) {
  // A null value becomes an empty object on its first keyed access. Other non-object kinds are not
  // converted, and asObject() below then throws std::bad_variant_access.
  if (isNull()) data_ = Object{};
  if (Value* v = find(key)) return *v;
  asObject().emplace_back(std::string(key), Value());
  // The reference points into the member vector, so a later insertion into the same object can
  // invalidate it.
  return asObject().back().second;
}

size_t Value::size() const {
  if (isArray()) return asArray().size();
  if (isObject()) return asObject().size();
  return 0;
}

std::string Value::getString(std::string_view key, std::string fallback) const {
  const Value* v = find(key);
  return v && v->isString() ? v->asString() : fallback;
}

double Value::getNumber(std::string_view key, double fallback) const {
  const Value* v = find(key);
  // Integers pass isNumber too, so a stored 3 reads as 3.0.
  return v && v->isNumber() ? v->asNumber() : fallback;
}

bool Value::getBool(std::string_view key, bool fallback) const {
  const Value* v = find(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

const char* Value::KindName(Kind k) {
  switch (k) {
    case Kind::Null: return "null";
    case Kind::Bool: return "bool";
    case Kind::Int: return "integer";
    case Kind::Float: return "number";
    case Kind::String: return "string";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
  }
  return "?";
}

}  // namespace wv
