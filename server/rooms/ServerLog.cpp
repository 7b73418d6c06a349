/*
 * Builds one JSON object per event and writes it to stderr as a single line. Write drops events
 * below the shared minimum level, stamps the rest with UTC time and passes the event name, keys
 * and values through Quote. The minimum is atomic, so a level change needs no lock, and the mutex
 * covers just the final output call, so lines of different threads do not mix.
 */
#include "server/rooms/ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace wv {

namespace {
std::atomic<int> g_min{static_cast<int>(ServerLog::Level::Info)};
std::mutex g_mutex;

const char* levelName(ServerLog::Level l) {
  switch (l) {
    case ServerLog::Level::Debug: return "debug";
    case ServerLog::Level::Info: return "info";
    case ServerLog::Level::Warning: return "warning";
    case ServerLog::Level::Error: return "error";
  }
  return "info";
}
}  // namespace

void ServerLog::SetMinimumLevel(Level level) { g_min = static_cast<int>(level); }

std::string ServerLog::Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void ServerLog::Write(Level level, std::string_view event, std::initializer_list<Field> fields) {
  // Relies on the enumerators' order: with the minimum at Warning (2), Info (1) is dropped before
  // any formatting work.
  if (static_cast<int>(level) < g_min) return;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Keeps the part below one second: 1234567 ms since the epoch gives 567.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char ts[96];
  std::snprintf(ts, sizeof ts, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  std::string line = std::string("{\"ts\":\"") + ts + "\",\"level\":\"" + levelName(level) +
                     "\",\"event\":" + Quote(event);
  for (auto& [k, v] : fields) line += "," + Quote(k) + ":" + Quote(v);
  line += "}\n";
  std::lock_guard lock(g_mutex);
  std::fputs(line.c_str(), stderr);
}

}  // namespace wv
