#pragma once
// Stored settings: small key/value data the game keeps between runs, in
// prefs.json in the persistent data folder. Written on Save and when quitting.
#include <string>
#include <string_view>

namespace wv {

struct Prefs {
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0);
  static std::string GetString(std::string_view key, const std::string& fallback = "");
  static void SetInt(std::string_view key, int v);
  static void SetFloat(std::string_view key, float v);
  static void SetString(std::string_view key, const std::string& v);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
  // Forgets what is in memory; the next read loads the file again.
  static void Reload();
};

}  // namespace wv
