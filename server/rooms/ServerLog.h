#pragma once
// Structured log lines of the room server: one JSON object per line on
// stderr, with the time, the level, an event name and fields.
//   {"ts":"2025-01-02T03:04:05.678Z","level":"info","event":"room.created","server":"ab12","room":"Room 1234"}
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace wv {

class ServerLog {
 public:
  using Field = std::pair<std::string_view, std::string>;
  enum class Level { Debug, Info, Warning, Error };

  static void Write(Level level, std::string_view event, std::initializer_list<Field> fields = {});
  static void Info(std::string_view event, std::initializer_list<Field> fields = {}) {
    Write(Level::Info, event, fields);
  }
  static void Warn(std::string_view event, std::initializer_list<Field> fields = {}) {
    Write(Level::Warning, event, fields);
  }
  static void Error(std::string_view event, std::initializer_list<Field> fields = {}) {
    Write(Level::Error, event, fields);
  }
  // Lines below this level are dropped (default Info); tests set Error.
  static void SetMinimumLevel(Level level);
  // The JSON text of a string (quoted, escaped).
  static std::string Quote(std::string_view s);
};

}  // namespace wv
