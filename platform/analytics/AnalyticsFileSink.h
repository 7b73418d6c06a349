#pragma once
// Appends analytics events as JSON lines to a file (the persistent data
// folder's "analytics.jsonl"). A file past the size limit is moved aside to
// "<name>.1" (replacing an older one) and a new file is started.
#include <cstddef>
#include <cstdio>
#include <string>

namespace wv {

class AnalyticsFileSink {
 public:
  explicit AnalyticsFileSink(std::string path, size_t maxBytes = 4u << 20);
  ~AnalyticsFileSink();
  AnalyticsFileSink(const AnalyticsFileSink&) = delete;
  AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;

  // Writes one line; false when the file cannot be written.
  bool Append(const std::string& jsonLine);
  const std::string& path() const { return path_; }

 private:
  bool open();

  std::string path_;
  size_t maxBytes_;
  std::FILE* file_ = nullptr;
  size_t size_ = 0;
};

}  // namespace wv
