#pragma once
// A JSON-shaped value: the data form of scene files, templates, settings and
// reflected fields. Objects keep their keys in the order they were written.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/Files.h"

namespace wv {

class Value {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Array, Object };
  using Array = std::vector<Value>;
  using Member = std::pair<std::string, Value>;
  using Object = std::vector<Member>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int v) : data_(static_cast<int64_t>(v)) {}
  Value(int64_t v) : data_(v) {}
  Value(uint32_t v) : data_(static_cast<int64_t>(v)) {}
  Value(double v) : data_(v) {}
  Value(float v) : data_(static_cast<double>(v)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  static Value MakeArray() { return Value(Array{}); }
  static Value MakeObject() { return Value(Object{}); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<bool>(data_); }
  int64_t asInt() const { return isInt() ? std::get<int64_t>(data_) : static_cast<int64_t>(std::get<double>(data_)); }
  double asNumber() const { return isInt() ? static_cast<double>(std::get<int64_t>(data_)) : std::get<double>(data_); }
  const std::string& asString() const { return std::get<std::string>(data_); }
  const Array& asArray() const { return std::get<Array>(data_); }
  Array& asArray() { return std::get<Array>(data_); }
  const Object& asObject() const { return std::get<Object>(data_); }
  Object& asObject() { return std::get<Object>(data_); }

  // Object access: find returns null when absent; operator[] inserts.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  Value& operator[](std::string_view key);
  void push_back(Value v) { asArray().push_back(std::move(v)); }
  size_t size() const;

  // Typed reads with a fallback when the key is absent or of another kind.
  std::string getString(std::string_view key, std::string fallback = {}) const;
  double getNumber(std::string_view key, double fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;

  static const char* KindName(Kind k);
  bool operator==(const Value& o) const { return data_ == o.data_; }

 private:
  std::variant<std::nullptr_t, bool, int64_t, double, std::string, Array, Object> data_;
};

// JSON text <-> Value. Parse errors carry the line and column.
struct JsonParseResult {
  bool ok = false;
  Value value;
  std::string error;
};
JsonParseResult ParseJson(std::string_view text);
std::string ToJson(const Value& v, int indent = -1);

// Reads a whole text file of at most maxBytes (core/Files.h has the caps);
// false (with a message naming the path) when it is missing or cannot be read.
bool ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr,
                  size_t maxBytes = FileCaps::kDefaultText);

}  // namespace wv
