#pragma once
// Maps JSON text onto a registered struct's fields (core/TypeRegistry.h) and
// back. Reading is meant for outside data: keys the struct does not have are
// skipped, missing keys and nulls keep the field as it was, and numbers and
// booleans fill text fields with their JSON text. Anything else that does not
// fit (a list for a number, a malformed document) is an error naming the field.
//
//   LocationData where;
//   std::string error;
//   if (!JsonMapper::FromJson(body, where, &error)) ...
#include <string>
#include <string_view>

#include "core/TypeRegistry.h"
#include "core/Value.h"

namespace wv {

class JsonMapper {
 public:
  // Largest JSON text accepted (answers are bounded before they get here too).
  static constexpr size_t kMaxTextBytes = 16u << 20;

  template <class T>
  static bool FromJson(std::string_view json, T& out, std::string* error = nullptr) {
    Value v;
    if (!Parse(json, v, error)) return false;
    return FromValue(v, out, error);
  }

  // The same onto an already parsed document; `out` is unchanged on failure.
  template <class T>
  static bool FromValue(const Value& v, T& out, std::string* error = nullptr) {
    if (!v.isObject()) return Fail(error, "expected a JSON object, got " + reflect_detail::Describe(v));
    T result = out;
    Context ctx;
    try {
      reflect_detail::Read(v, result, ctx);
    } catch (const FieldError& e) {
      return Fail(error, e.where.empty() ? std::string(e.what()) : e.where + ": " + e.what());
    }
    out = std::move(result);
    return true;
  }

  // Every registered field of `obj`, in registration order.
  template <class T>
  static std::string ToJson(const T& obj, int indent = -1) {
    return wv::ToJson(reflect_detail::Write(obj), indent);
  }

 private:
  class Context : public ReadContext {
   public:
    void DeferRef(const std::string& path, std::function<std::string(SceneObject*)>) override;
    bool tolerant() const override { return true; }
  };
  static bool Parse(std::string_view json, Value& out, std::string* error);
  static bool Fail(std::string* error, std::string why);
};

}  // namespace wv
