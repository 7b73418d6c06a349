// JSON text conversion for Value, on nlohmann-json.
#include <nlohmann/json.hpp>

#include "core/Value.h"

namespace wv {

namespace {

// Limits the recursion in fromJson, which goes one call deeper for each nested array or object.
constexpr int kMaxDepth = 256;

Value fromJson(const nlohmann::ordered_json& j) {
  using T = nlohmann::ordered_json::value_t;
  switch (j.type()) {
    case T::null: return Value();
    case T::boolean: return Value(j.get<bool>());
    case T::number_integer: return Value(j.get<int64_t>());
    case T::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      // The parser delivers non-negative integers as unsigned, so 5 comes through here and becomes
      // an int64. Above 9223372036854775807 the value no longer fits and becomes a double, which
      // may lose the low digits.
      if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
      return Value(static_cast<int64_t>(u));
    }
    case T::number_float: return Value(j.get<double>());
    case T::string: return Value(j.get<std::string>());
    case T::array: {
      Value::Array a;
      a.reserve(j.size());
      for (auto& e : j) a.push_back(fromJson(e));
      return Value(std::move(a));
    }
    case T::object: {
      Value::Object o;
      o.reserve(j.size());
      // Members are appended in the order of the text, which ordered_json keeps.
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), fromJson(it.value()));
      return Value(std::move(o));
    }
    default: return Value();
  }
}

nlohmann::ordered_json toJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.asBool();
    case Value::Kind::Int: return v.asInt();
    case Value::Kind::Float: return v.asNumber();
    case Value::Kind::String: return v.asString();
    case Value::Kind::Array: {
      auto a = nlohmann::ordered_json::array();
      for (auto& e : v.asArray()) a.push_back(toJson(e));
      return a;
    }
    case Value::Kind::Object: {
      auto o = nlohmann::ordered_json::object();
      // Assigning by key means that if the object holds a key twice, the later value wins: a=1
      // followed by a=2 is written as a single a with 2.
      for (auto& [k, e] : v.asObject()) o[k] = toJson(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult r;
  // Bound the nesting so hostile input cannot exhaust the stack.
  bool tooDeep = false;
  nlohmann::ordered_json::parser_callback_t cb = [&](int d, nlohmann::ordered_json::parse_event_t ev,
                                                     nlohmann::ordered_json&) {
    using E = nlohmann::ordered_json::parse_event_t;
    if ((ev == E::object_start || ev == E::array_start) && d > kMaxDepth) tooDeep = true;
    // Once the flag is set, everything that follows is refused too, so the parser stops building
    // the tree.
    return !tooDeep;
  };
  try {
    auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), cb);
    // Checked before fromJson, because the parser itself finishes normally after the callback
    // refuses values.
    if (tooDeep) {
      r.error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return r;
    }
    r.value = fromJson(j);
    r.ok = true;
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann reports a byte offset; turn it into line:column for people.
    size_t off = e.byte > 0 ? e.byte - 1 : 0;
    size_t line = 1, col = 1;
    for (size_t i = 0; i < off && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // The library's message begins with an identifier and its own position. The search with a
    // space skips "parse_error" in the identifier, and the text after the next ": " is kept, so
    // the position is not given twice.
    auto pos = what.find("parse error");
    auto colon = pos == std::string::npos ? std::string::npos : what.find(": ", pos);
    r.error = "JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(col) +
              (colon != std::string::npos ? ": " + what.substr(colon + 2) : "");
  } catch (const std::exception& e) {
    // Catches what is not a syntax error, such as a number too large for a double.
    r.error = std::string("JSON error: ") + e.what();
  }
  return r;
}

std::string ToJson(const Value& v, int indent) {
  // Invalid UTF-8 is written as the replacement character instead of making dump throw. A negative
  // indent gives a single line, and non-ASCII text is not escaped.
  return toJson(v).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* error, size_t maxBytes) {
  // A missing file and an unreadable one both give false; callers that must tell them apart need
  // ReadFileCapped.
  return ReadFileCapped(path, maxBytes, out, error) == ReadResult::Ok;
}

}  // namespace wv
