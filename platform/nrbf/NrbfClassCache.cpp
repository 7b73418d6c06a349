/*
 * Keeps one cache per thread, so finding and adding need no lock, and bounds it: metadata over
 * kMaxBytes is not stored, and a full cache replaces its oldest entry.
 */
#include "nrbf/NrbfClassCache.h"

#include <algorithm>

namespace wv {

NrbfClassCache& NrbfClassCache::ThisThread() {
  thread_local NrbfClassCache cache;
  return cache;
}

void NrbfClassCache::add(std::span<const uint8_t> metadata, std::vector<size_t> libraryAt,
                         std::vector<std::string> libraries, std::shared_ptr<const NrbfClassInfo> info) {
  if (metadata.size() > kMaxBytes) return;
  // The longest string is measured once here, so find can apply its caller's limit without walking
  // the class again.
  size_t longest = std::max(info->name.size(), info->library.size());
  for (const auto& name : info->memberNames) longest = std::max(longest, name.size());
  for (const auto& type : info->memberTypes) longest = std::max({longest, type.className.size(), type.library.size()});
  Entry e{{metadata.begin(), metadata.end()}, std::move(libraryAt), std::move(libraries), std::move(info), longest};
  if (entries_.size() < kEntries) {
    entries_.push_back(std::move(e));
  } else {
    entries_[next_] = std::move(e);
    next_ = (next_ + 1) % kEntries;
  }
}

}  // namespace wv
