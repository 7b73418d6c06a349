/*
 * Opens its file on the first Append and keeps it open, counting bytes in size_ so the limit is
 * checked without asking the file system for each line.
 */
#include "analytics/AnalyticsFileSink.h"

#include <filesystem>
#include <system_error>

namespace wv {

AnalyticsFileSink::AnalyticsFileSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

AnalyticsFileSink::~AnalyticsFileSink() {
  if (file_) std::fclose(file_);
}

bool AnalyticsFileSink::open() {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) return false;
  std::error_code ec;
  auto size = std::filesystem::file_size(path_, ec);
  size_ = ec ? 0 : static_cast<size_t>(size);
  return true;
}

bool AnalyticsFileSink::Append(const std::string& jsonLine) {
  if (!open()) return false;
  // The 1 is the line break: at 90 bytes with a limit of 100, a 10-byte line makes 101 and
  // rotates. An empty file takes a line of whatever length, so an oversized one is still written.
  if (size_ > 0 && size_ + jsonLine.size() + 1 > maxBytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // If the rename fails, open() continues the old file and reads its real size again.
    std::filesystem::rename(path_, path_ + ".1", ec);
    if (!open()) return false;
  }
  bool ok = std::fwrite(jsonLine.data(), 1, jsonLine.size(), file_) == jsonLine.size() &&
            std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  size_ += jsonLine.size() + 1;
  return ok;
}

}  // namespace wv
