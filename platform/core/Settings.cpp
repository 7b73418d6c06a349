#include "core/Settings.h"

#include <filesystem>

namespace wv {

std::map<std::string, Value, std::less<>>& Settings::store() {
  static std::map<std::string, Value, std::less<>> s;
  return s;
}

bool Settings::merge(const Value& v, const std::string& prefix, std::string& error) {
  if (v.isObject()) {
    for (auto& [k, child] : v.asObject()) {
      if (k.empty() || k.find('.') != std::string::npos) {
        error = "setting names may not be empty or contain '.': \"" + k + "\"";
        return false;
      }
      if (!merge(child, prefix.empty() ? k : prefix + "." + k, error)) return false;
    }
    return true;
  }
  if (prefix.empty()) {
    error = "a settings file must be a JSON object";
    return false;
  }
  store()[prefix] = v;
  return true;
}

static bool loadFile(const std::string& path, Value& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, &error, FileCaps::kSmallJson)) return false;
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

bool Settings::Load(const std::string& contentFile, const std::string& userFile, std::string& error) {
  auto& s = store();
  auto saved = s;
  s.clear();
  for (const std::string* f : {&contentFile, &userFile}) {
    if (f->empty() || !std::filesystem::exists(*f)) continue;
    Value v;
    if (!loadFile(*f, v, error) || !merge(v, "", error)) {
      if (error.find(*f) == std::string::npos) error = *f + ": " + error;
      s = std::move(saved);
      return false;
    }
  }
  return true;
}

bool Settings::ApplyOverride(std::string_view assignment, std::string& error) {
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "a setting override looks like key=value, got \"" + std::string(assignment) + "\"";
    return false;
  }
  std::string key(assignment.substr(0, eq));
  std::string_view text = assignment.substr(eq + 1);
  auto parsed = ParseJson(text);
  Value v = parsed.ok ? parsed.value : Value(std::string(text));
  if (v.isObject()) return merge(v, key, error);
  store()[key] = std::move(v);
  return true;
}

void Settings::Set(const std::string& key, Value value) { store()[key] = std::move(value); }
void Settings::Clear() { store().clear(); }

bool Settings::Has(std::string_view key) { return store().find(key) != store().end(); }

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
  return v && v->isNumber() ? static_cast<int>(v->asInt()) : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) {
  const Value* v = Find(key);
  return v && v->isNumber() ? static_cast<float>(v->asNumber()) : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  const Value* v = Find(key);
  return v && v->isBool() ? v->asBool() : fallback;
}

}  // namespace wv
