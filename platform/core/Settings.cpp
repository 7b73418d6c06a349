/*
 * Keeps settings as one flat map from dotted keys to values, built in layers where a later write
 * to a key replaces the earlier one. Load clears the map and merges the content file first,
 * because the kinds its values have become the schema that the user file and then ApplyOverride
 * are checked against. Both keep a copy of the old state and put it back on failure, so a rejected
 * layer leaves nothing half applied. The getters convert on each read and return the caller's
 * fallback when a key is absent or its value does not suit the type.
 */
#include "core/Settings.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>

#include "core/Log.h"

namespace wv {

namespace {

// What a setting holds, taken from its value in the content file.
enum class SettingKind { Bool, Whole, Number, Text, List };

// Objects do not get here, since merge splits them into keys of their own. Null lands in the
// default and counts as a text.
SettingKind kindOf(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: return SettingKind::Bool;
    case Value::Kind::Int: return SettingKind::Whole;
    case Value::Kind::Float: return SettingKind::Number;
    case Value::Kind::Array: return SettingKind::List;
    default: return SettingKind::Text;
  }
}

// Empty until Load has read a content file; while it is empty, values are not checked for kind and
// unknown keys draw no warning.
std::map<std::string, SettingKind, std::less<>>& schema() {
  static std::map<std::string, SettingKind, std::less<>> s;
  return s;
}

// "" when `v` fits what `key` holds (turning a number or true/false given for a text
// setting into its text), else what is wrong with it.
std::string fitValue(const std::string& key, Value& v) {
  // Tested before the schema lookup, so it also holds for keys the content file lacks.
  if (v.isNumber() && !std::isfinite(v.asNumber())) return "setting " + key + ": " + ToJson(v) + " is not a finite number";
  auto it = schema().find(key);
  if (it == schema().end()) return {};
  auto got = [&] { return ", got " + ToJson(v); };
  switch (it->second) {
    case SettingKind::Bool:
      if (!v.isBool()) return "setting " + key + " needs true or false" + got();
      break;
    case SettingKind::Whole: {
      // A point is allowed if nothing follows it: 3.0 passes and is stored as the integer 3, while
      // 2.5 differs from its floor and is refused.
      double d = v.isNumber() ? v.asNumber() : NAN;
      if (!v.isNumber() || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
        return "setting " + key + " needs a whole number from " + std::to_string(INT32_MIN) + " to " +
               std::to_string(INT32_MAX) + got();
      v = Value(static_cast<int64_t>(d));
      break;
    }
    case SettingKind::Number:
      // GetFloat narrows to float, so 1e39, though finite as a double, is refused here.
      if (!v.isNumber() || std::fabs(v.asNumber()) > FLT_MAX) return "setting " + key + " needs a number" + got();
      break;
    case SettingKind::Text:
      // Lets an override such as name=12, which parses as a number, end up as the text "12".
      if (v.isNumber() || v.isBool()) v = Value(ToJson(v));
      else if (!v.isString()) return "setting " + key + " needs a text" + got();
      break;
    case SettingKind::List:
      if (!v.isArray()) return "setting " + key + " needs a list" + got();
      break;
  }
  return {};
}

void warnUnknown(const std::string& key, const std::string& where) {
  if (schema().empty() || schema().count(key)) return;
  Debug::LogWarning("Unknown setting " + key + where + " (the game does not read it; is it misspelt?)");
}

// Reports a value that cannot be used once per key and value, not on every read.
void warnUnusable(std::string_view key, const Value& v, const char* wanted) {
  static std::set<std::string> told;
  std::string k(key);
  if (told.insert(k + "=" + ToJson(v)).second)
    Debug::LogWarning("Setting " + k + " needs " + wanted + ", got " + ToJson(v) + "; using the default");
}

}  // namespace

std::map<std::string, Value, std::less<>>& Settings::store() {
  static std::map<std::string, Value, std::less<>> s;
  return s;
}

// Walks nested objects depth first, joining names with dots: {"a":{"b":1}} stores 1 under "a.b".
// Lists are stored whole, and an empty object stores nothing. It stops at the first error with
// earlier keys already written, so callers must restore the store themselves.
bool Settings::merge(const Value& v, const std::string& prefix, std::string& error, bool checked) {
  if (v.isObject()) {
    for (auto& [k, child] : v.asObject()) {
      // A dot inside a name would make {"a.b":1} and {"a":{"b":1}} the same key.
      if (k.empty() || k.find('.') != std::string::npos) {
        error = "setting names may not be empty or contain '.': \"" + k + "\"";
        return false;
      }
      if (!merge(child, prefix.empty() ? k : prefix + "." + k, error, checked)) return false;
    }
    return true;
  }
  if (prefix.empty()) {
    error = "a settings file must be a JSON object";
    return false;
  }
  Value value = v;
  if (checked) {
    error = fitValue(prefix, value);
    if (!error.empty()) return false;
  }
  store()[prefix] = std::move(value);
  return true;
}

static bool loadFile(const std::string& path, Value& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, &error, FileCaps::kSmallJson)) return false;
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // the byte-order mark some editors write
  auto parsed = ParseJson(text);
  if (!parsed.ok) {
    error = path + ": " + parsed.error;
    return false;
  }
  if (!parsed.value.isObject()) {
    error = path + ": a settings file must be a JSON object";
    return false;
  }
  out = std::move(parsed.value);
  return true;
}

bool Settings::Load(const std::string& contentFile, const std::string& userFile, std::string& error,
                    bool* wrongValue) {
  if (wrongValue) *wrongValue = false;
  auto& s = store();
  // Copied before clearing; values and schema must be restored together, or old values would be
  // checked against the wrong kinds.
  auto saved = s;
  auto savedSchema = schema();
  s.clear();
  schema().clear();
  for (const std::string* f : {&contentFile, &userFile}) {
    if (f->empty() || !std::filesystem::exists(*f)) continue;
    Value v;
    // Identified by address, not by text, so the two layers stay distinct even if both paths are
    // equal.
    const bool user = f == &userFile;
    bool read = loadFile(*f, v, error);
    if (!read || !merge(v, "", error, user)) {
      if (read && wrongValue) *wrongValue = error.starts_with("setting ");
      if (error.find(*f) == std::string::npos) error = *f + ": " + error;
      s = std::move(saved);
      schema() = std::move(savedSchema);
      return false;
    }
    // The content file names every setting the game reads, and what each holds.
    if (!user)
      for (auto& [key, value] : s) schema()[key] = kindOf(value);
  }
  // The map holds both layers here, but content keys are all in the schema, so only keys added by
  // the user file are reported.
  if (!userFile.empty() && std::filesystem::exists(userFile))
    for (auto& [key, value] : s) warnUnknown(key, " in " + userFile);
  return true;
}

bool Settings::ApplyOverride(std::string_view assignment, std::string& error) {
  // Splits at the first '=', so the value may contain more of them.
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "a setting override looks like key=value, got \"" + std::string(assignment) + "\"";
    return false;
  }
  std::string key(assignment.substr(0, eq));
  std::string_view text = assignment.substr(eq + 1);
  auto parsed = ParseJson(text);
  Value v = parsed.ok ? parsed.value : Value(std::string(text));
  auto before = store();
  // The key goes in as the prefix, so it may contain dots, and an object value spreads over
  // several keys: a={"b":1} sets "a.b". This is why the whole store is saved first.
  if (!merge(v, key, error, true)) {
    store() = std::move(before);
    return false;
  }
  for (auto& [k, value] : store())
    if (k == key || k.starts_with(key + ".")) warnUnknown(k, " (--set)");
  return true;
}

// Writes directly, without the schema check or the unknown-key warning.
void Settings::Set(const std::string& key, Value value) { store()[key] = std::move(value); }
void Settings::Clear() {
  store().clear();
  schema().clear();
}

bool Settings::Has(std::string_view key) { return store().find(key) != store().end(); }

// The pointer goes into the store: adding other keys leaves it valid, but Clear, Load or a failed
// override ends its life.
const Value* Settings::Find(std::string_view key) {
  auto it = store().find(key);
  return it == store().end() ? nullptr : &it->second;
}

std::string Settings::GetString(std::string_view key, const std::string& fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  if (v->isString()) return v->asString();
  if (v->isNumber() || v->isBool()) return ToJson(*v);
  return fallback;
}

int Settings::GetInt(std::string_view key, int fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  // A value that is not a number becomes NaN, which fails both comparisons below, so one branch
  // handles wrong kind and wrong range.
  double d = v->isNumber() ? v->asNumber() : NAN;
  // Only values an int holds: a cast of anything else is undefined.
  if (!(d >= INT32_MIN && d <= INT32_MAX)) {
    warnUnusable(key, *v, "a whole number");
    return fallback;
  }
  // A stored fraction is cut toward zero: 2.7 reads as 2 and -2.7 as -2.
  return v->isInt() ? static_cast<int>(v->asInt()) : static_cast<int>(d);
}

float Settings::GetFloat(std::string_view key, float fallback) {
  const Value* v = Find(key);
  if (!v) return fallback;
  double d = v->isNumber() ? v->asNumber() : NAN;
  // Written as a negated test so that NaN, for which every comparison is false, also takes the
  // fallback.
  if (!(std::fabs(d) <= FLT_MAX)) {
    warnUnusable(key, *v, "a number");
    return fallback;
  }
  return static_cast<float>(d);
}

// Strict and silent: a number such as 1 does not count as true and gives the fallback without a
// warning.
bool Settings::GetBool(std::string_view key, bool fallback) {
  const Value* v = Find(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

}  // namespace wv
