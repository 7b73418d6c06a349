/*
 * Keeps the stored settings as one JSON object in memory and reads them from disk on first use.
 * Every accessor goes through store(), which loads the file when nothing is loaded yet or the data
 * folder has changed. Setters and deletions only change memory and mark it dirty; Save writes the
 * file. A getter returns its fallback when the key is absent or holds a value of the wrong kind or
 * range.
 */
#include "core/Prefs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Value.h"

namespace wv {

namespace {

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::string path;
  Value data = Value::MakeObject();
};

Store& store() {
  static Store s;
  std::string path = Application::persistentDataPath() + "/prefs.json";
  // Loading replaces the data and clears the dirty mark, so changes not yet saved are dropped when
  // the path changes or after Reload.
  if (!s.loaded || s.path != path) {
    s.loaded = true;
    s.dirty = false;
    s.path = path;
    s.data = Value::MakeObject();
    std::string text, error;
    ReadResult read = ReadFileCapped(path, FileCaps::kSmallJson, text, &error);
    if (read == ReadResult::Ok) {
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark some editors write
      auto parsed = ParseJson(text);
      if (parsed.ok && parsed.value.isObject()) s.data = std::move(parsed.value);
      else Debug::LogWarning("Stored settings in " + path + " are unreadable; starting empty");
    } else if (read == ReadResult::Failed) {
      Debug::LogWarning("Stored settings cannot be read (" + error + "); starting empty");
    }
  }
  return s;
}

const Value* get(std::string_view key) { return store().data.find(key); }

void set(std::string_view key, Value v) {
  Store& s = store();
  s.data[key] = std::move(v);
  s.dirty = true;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
  const Value* v = get(key);
  if (!v || !v->isInt()) return fallback;
  int64_t i = v->asInt();
  // Out-of-range values are refused, not cut down: a stored 3000000000 gives the fallback.
  return i >= INT32_MIN && i <= INT32_MAX ? static_cast<int>(i) : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) {
  const Value* v = get(key);
  if (!v || !v->isNumber()) return fallback;
  double d = v->asNumber();
  // The range is checked before narrowing, since a double beyond FLT_MAX, such as 1e39, has no
  // finite float to become.
  return std::isfinite(d) && std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : fallback;
}

std::string Prefs::GetString(std::string_view key, const std::string& fallback) {
  const Value* v = get(key);
  return v && v->isString() ? v->asString() : fallback;
}

void Prefs::SetInt(std::string_view key, int v) { set(key, Value(v)); }
void Prefs::SetFloat(std::string_view key, float v) { set(key, Value(v)); }
void Prefs::SetString(std::string_view key, const std::string& v) { set(key, Value(v)); }
bool Prefs::HasKey(std::string_view key) { return get(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
  Store& s = store();
  auto& obj = s.data.asObject();
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (it->first == key) {
      obj.erase(it);
      // The erase ends the use of the iterator, so the loop must stop here; a key that was not
      // found leaves the store unmarked.
      s.dirty = true;
      return;
    }
}

void Prefs::DeleteAll() {
  Store& s = store();
  s.data = Value::MakeObject();
  s.dirty = true;
}

void Prefs::Save() {
  Store& s = store();
  if (!s.dirty) return;
  std::string err;
  // A failed write leaves the dirty mark set, so the next Save tries again.
  if (WriteFileAtomic(s.path, ToJson(s.data, 2), &err)) s.dirty = false;
  else Debug::LogWarning("Cannot save stored settings: " + err);
}

void Prefs::Reload() {
  Store& s = store();
  s.loaded = false;
}

}  // namespace wv
