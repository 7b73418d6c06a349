#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "nrbf/NrbfClassInfo.h"

namespace wv {

// Class metadata recently read by this thread, by its exact stored bytes and the names of
// the libraries those bytes refer to. A program reads the same save files again and again,
// and their metadata is the same every time; a hit skips parsing, checking and allocating
// it. Bounded in entries and in the size of each.
class NrbfClassCache {
 public:
  static NrbfClassCache& ThisThread();

  // The class whose metadata starts stream, with the length of that metadata; null if none
  // is known within the limits on members and string bytes. libraryName(id) gives the name
  // of a library id of this stream, or null.
  template <typename LibraryName>
  std::shared_ptr<const NrbfClassInfo> find(std::span<const uint8_t> stream, size_t maxMembers, size_t maxStringBytes,
                                            size_t& length, LibraryName&& libraryName) const {
    for (const Entry& e : entries_) {
      if (e.bytes.size() > stream.size() || std::memcmp(e.bytes.data(), stream.data(), e.bytes.size()) != 0) continue;
      if (e.info->memberNames.size() > maxMembers || e.longestString > maxStringBytes) continue;
      bool same = true;
      for (size_t i = 0; i < e.libraryAt.size() && same; ++i) {
        int32_t id;
        std::memcpy(&id, stream.data() + e.libraryAt[i], 4);
        const std::string* name = libraryName(id);
        same = name && *name == e.libraries[i];
      }
      if (same) {
        length = e.bytes.size();
        return e.info;
      }
    }
    return nullptr;
  }

  // Remembers info for metadata, whose library ids sit at the offsets libraryAt and name
  // the libraries given.
  void add(std::span<const uint8_t> metadata, std::vector<size_t> libraryAt, std::vector<std::string> libraries,
           std::shared_ptr<const NrbfClassInfo> info);

 private:
  static constexpr size_t kEntries = 32;
  static constexpr size_t kMaxBytes = 16u << 10;

  struct Entry {
    std::vector<uint8_t> bytes;
    std::vector<size_t> libraryAt;
    std::vector<std::string> libraries;
    std::shared_ptr<const NrbfClassInfo> info;
    size_t longestString = 0;
  };
  std::vector<Entry> entries_;
  size_t next_ = 0;  // replaced next once full
};

}  // namespace wv
