/*
 * Sends each log line to stderr when echo is on, and to every live capture whether it is on or
 * not.
 */
#include "core/Log.h"

#include <cstdio>

namespace wv {

namespace {
// Innermost live capture, the head of a list linked through outer_; null when nothing is
// recording.
LogCapture* g_capture = nullptr;
bool g_echo = true;
}  // namespace

void Debug::SetEcho(bool on) { g_echo = on; }

void Debug::Write(LogType type, std::string_view text) {
  if (g_echo) {
    const char* prefix = type == LogType::Error ? "Error: " : type == LogType::Warning ? "Warning: " : "";
    // The length is passed explicitly because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  // Walks outwards, so an outer capture also holds the lines logged inside a nested one.
  for (LogCapture* c = g_capture; c; c = c->outer_) c->entries_.push_back({type, std::string(text)});
}

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }

LogCapture::~LogCapture() {
  // Captures are scoped, so the innermost one is always the one going away.
  g_capture = outer_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::ContainsExact(std::string_view line) const {
  for (auto& e : entries_)
    if (e.text == line) return true;
  return false;
}

// Counts entries, not occurrences: "a a" adds one for "a".
size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> LogCapture::Lines(LogType type) const {
  std::vector<std::string> out;
  for (auto& e : entries_)
    if (e.type == type) out.push_back(e.text);
  return out;
}

}  // namespace wv
