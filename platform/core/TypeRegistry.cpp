/*
 * Keeps the process-wide table of described types and enumerations, and holds the non-template
 * half of turning data values into C++ fields and back. The templates in the header call add to
 * create or refresh an entry, then look entries up by C++ type. Searches on a TypeInfo follow its
 * base chain. The read helpers report a misfit by throwing FieldError through Fail, so their
 * callers test no result; the struct and list readers add their part of the path as the error
 * passes.
 */
#include "core/TypeRegistry.h"

#include <cmath>

#include "core/Engine.h"
#include "core/Text.h"

namespace wv {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo* TypeRegistry::add(std::string name, std::type_index type) {
  auto it = byType_.find(type);
  if (it != byType_.end()) {
    // Re-registration (tests register modules repeatedly) refreshes the entry.
    TypeInfo* ti = it->second;
    // The old name goes first, or a type registered again under another name would still be found
    // by its former one. The TypeInfo stays at its address, so base pointers held by derived types
    // remain good.
    byName_.erase(ti->name);
    ti->name = name;
    ti->fields.clear();
    ti->methods.clear();
    ti->validate = nullptr;
    byName_[name] = ti;
    return ti;
  }
  auto ti = std::make_unique<TypeInfo>();
  ti->name = name;
  ti->type = type;
  TypeInfo* raw = ti.get();
  // The vector owns the entry through a unique_ptr, so raw stays valid when the vector grows and
  // moves its elements.
  types_.push_back(std::move(ti));
  byName_[name] = raw;
  byType_[type] = raw;
  return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (base) base->ForEachField(fn);
  for (auto& f : fields) fn(f);
}

// The first entry with the value wins, so of two names for one value the earlier in the list is
// written. On false, out keeps what it had.
bool EnumInfo::NameOf(int64_t v, std::string& out) const {
  for (auto& [n, x] : values)
    if (x == v) {
      out = n;
      return true;
    }
  return false;
}

bool EnumInfo::ValueOf(std::string_view n, int64_t& out) const {
  for (auto& [name, x] : values)
    if (name == n) {
      out = x;
      return true;
    }
  return false;
}

namespace reflect_detail {

std::string Describe(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::String: return "the string \"" + v.asString() + "\"";
    case Value::Kind::Int: return "the number " + std::to_string(v.asInt());
    case Value::Kind::Float: return "the number " + ToText(v.asNumber());
    case Value::Kind::Bool: return v.asBool() ? "true" : "false";
    default: return std::string("a ") + Value::KindName(v.kind());
  }
}

void Fail(const std::string& msg) { throw FieldError(msg); }

std::string ScalarText(const Value& v) {
  if (v.isInt()) return std::to_string(v.asInt());
  if (v.isNumber()) return ToText(v.asNumber());
  if (v.isBool()) return v.asBool() ? "true" : "false";
  return {};
}

float ReadFloat(const Value& v) {
  if (v.isNumber()) return static_cast<float>(v.asNumber());
  if (v.isString()) {
    const std::string& s = v.asString();
    if (s == "NaN") return std::nanf("");
    if (s == "Infinity") return INFINITY;
    if (s == "-Infinity") return -INFINITY;
  }
  // Fail is declared noreturn, which is why no return follows. A string other than the three
  // spellings above ends here, even one such as "1.5".
  Fail("expected a number, got " + Describe(v));
}

int64_t ReadInteger(const Value& v, int64_t lo, int64_t hi) {
  if (!v.isNumber()) Fail("expected a whole number, got " + Describe(v));
  int64_t i;
  if (v.isInt()) {
    i = v.asInt();
  } else {
    double d = v.asNumber();
    // NaN is caught by the first test because it equals nothing, itself included; infinity equals
    // its own floor and needs isfinite. So 3.0 passes and 3.5 fails.
    if (d != std::floor(d) || !std::isfinite(d)) Fail("expected a whole number, got " + Describe(v));
    // 2^63 itself does not fit an int64 (INT64_MAX rounds up to it as a double).
    if (d < static_cast<double>(lo) || d >= 9223372036854775808.0 || d > static_cast<double>(hi))
      Fail("number out of range: " + Describe(v));
    i = static_cast<int64_t>(d);
  }
  if (i < lo || i > hi) Fail("number out of range: " + Describe(v));
  return i;
}

void ReadFloats(const Value& v, float* out, int n, const char* what) {
  if (!v.isArray() || static_cast<int>(v.size()) != n) Fail(std::string("expected ") + what + ", got " + Describe(v));
  for (int i = 0; i < n; ++i) out[i] = ReadFloat(v.asArray()[static_cast<size_t>(i)]);
}

Value WriteFloat(float f) {
  // JSON has no literal for these values, so they travel as the words ReadFloat accepts.
  if (std::isnan(f)) return Value("NaN");
  if (std::isinf(f)) return Value(f > 0 ? "Infinity" : "-Infinity");
  return Value(static_cast<double>(f));
}

std::string RefPath(const Object* o) {
  if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->path();
  // A component is written as its object's path alone; the reader finds the component again from
  // the field's target type.
  if (auto* c = dynamic_cast<const wv::Component*>(o)) return c->gameObject()->path();
  return {};
}

const TypeInfo* RegisteredStruct(std::type_index t, const char* cppName) {
  const TypeInfo* ti = TypeRegistry::Get().Find(t);
  if (!ti) Fail(std::string("data type ") + cppName + " is not registered");
  return ti;
}

void ImmediateReadContext::DeferRef(const std::string& path, std::function<std::string(SceneObject*)> assign) {
  SceneObject* obj = SceneObject::Find(path);
  if (!obj) Fail("no object at '" + path + "'");
  std::string err = assign(obj);
  if (!err.empty()) Fail(err);
}

}  // namespace reflect_detail

}  // namespace wv
