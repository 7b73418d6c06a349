#pragma once

#include "nrbf/NrbfClassInfo.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wv {

// Class metadata recently read by this thread, by its exact stored bytes and the names of
// the libraries those bytes refer to. A program reads the same save files again and again,
// and their metadata is the same every time; a hit skips parsing, checking and allocating
// it. Bounded in entries and in the size of each.
class NrbfClassCache {
public:
    static NrbfClassCache& ThisThread();

    std::shared_ptr<const NrbfClassInfo> find(std::span<const uint8_t> bytes,
                                              const std::vector<const std::string*>& libraries) const;
    void add(std::span<const uint8_t> bytes, const std::vector<const std::string*>& libraries,
             std::shared_ptr<const NrbfClassInfo> info);

private:
    static constexpr size_t kEntries = 32;
    static constexpr size_t kMaxBytes = 16u << 10;

    struct Entry {
        std::vector<uint8_t> bytes;
        std::vector<std::string> libraries;
        std::shared_ptr<const NrbfClassInfo> info;
    };
    std::vector<Entry> entries_;
    size_t next_ = 0; // replaced next once full
};

} // namespace wv
