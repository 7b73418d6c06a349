#pragma once
// Service addresses, advert ids, store page and other settings. Read from
// content/settings.json, then a user settings file, then command-line
// overrides, each layer replacing keys of the one before. Keys are dotted
// paths into the JSON ("geolocation.address").
#include <map>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace wv {

class Settings {
 public:
  // Loads the two files (a missing user file is fine); false with `error` set
  // when a file is malformed.
  static bool Load(const std::string& contentFile, const std::string& userFile, std::string& error);
  // "key=value" from the command line; the value is JSON when it parses, else a string.
  static bool ApplyOverride(std::string_view assignment, std::string& error);
  static void Set(const std::string& key, Value value);
  static void Clear();

  static bool Has(std::string_view key);
  static const Value* Find(std::string_view key);
  static std::string GetString(std::string_view key, const std::string& fallback = "");
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static bool GetBool(std::string_view key, bool fallback = false);

 private:
  static bool merge(const Value& v, const std::string& prefix, std::string& error);
  static std::map<std::string, Value, std::less<>>& store();
};

}  // namespace wv
