#pragma once
// Plain diagnostic lines to stderr, plus an in-memory capture that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace wv {

enum class LogType { Log, Warning, Error };

struct LogEntry {
  LogType type;
  std::string text;
};

struct Debug {
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogType type, std::string_view text);

  // Lines are echoed to stderr unless silenced (tests keep stderr quiet).
  static void SetEcho(bool on);
};

// While an instance lives, every log line is also recorded in it. Captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view fragment) const;
  bool ContainsExact(std::string_view line) const;
  size_t Count(std::string_view fragment) const;
  std::vector<std::string> Lines(LogType type) const;
  void Clear() { entries_.clear(); }

 private:
  friend struct Debug;
  std::vector<LogEntry> entries_;
  LogCapture* outer_;
};

}  // namespace wv
