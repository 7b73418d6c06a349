#pragma once
// Service addresses, advert ids, store page and other settings. Read from
// content/settings.json, then a user settings file, then command-line
// overrides, each layer replacing keys of the one before. Keys are dotted
// paths into the JSON ("geolocation.address").
//
// The content file names every setting the game reads, and its value there says
// what the setting holds: true/false, a whole number (written without a point),
// a number (written with one: 2.0), a text or a list. The user file and the
// overrides must give a setting what it holds (numbers finite, whole numbers
// within 32 bits; a number or true/false for a text setting is taken as its
// text), else loading fails naming the key; a key the content file lacks is
// kept with a warning. A UTF-8 byte-order mark before the JSON is skipped.
#include <map>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace wv {

class Settings {
 public:
  // Loads the two files (a missing user file is fine); false with `error` set
  // when a file is malformed or the user file gives a setting a wrong value (then
  // *wrongValue, when given, is set).
  static bool Load(const std::string& contentFile, const std::string& userFile, std::string& error,
                   bool* wrongValue = nullptr);
  // "key=value" from the command line; the value is JSON when it parses, else a
  // string. False with `error` naming the key when it does not fit the setting.
  static bool ApplyOverride(std::string_view assignment, std::string& error);
  static void Set(const std::string& key, Value value);
  static void Clear();

  static bool Has(std::string_view key);
  static const Value* Find(std::string_view key);
  static std::string GetString(std::string_view key, const std::string& fallback = "");
  // A value out of the type's range (or of another kind) reads as the fallback, with a warning.
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static bool GetBool(std::string_view key, bool fallback = false);

 private:
  static bool merge(const Value& v, const std::string& prefix, std::string& error, bool checked);
  static std::map<std::string, Value, std::less<>>& store();
};

}  // namespace wv
