#include "nrbf/NrbfClassCache.h"

#include <cstring>

namespace wv {

NrbfClassCache& NrbfClassCache::ThisThread()
{
    thread_local NrbfClassCache cache;
    return cache;
}

std::shared_ptr<const NrbfClassInfo> NrbfClassCache::find(std::span<const uint8_t> bytes,
                                                          const std::vector<const std::string*>& libraries) const
{
    for (const Entry& e : entries_) {
        if (e.bytes.size() != bytes.size() || e.libraries.size() != libraries.size() ||
            std::memcmp(e.bytes.data(), bytes.data(), bytes.size()) != 0)
            continue;
        bool same = true;
        for (size_t i = 0; i < libraries.size() && same; ++i)
            same = e.libraries[i] == *libraries[i];
        if (same)
            return e.info;
    }
    return nullptr;
}

void NrbfClassCache::add(std::span<const uint8_t> bytes, const std::vector<const std::string*>& libraries,
                         std::shared_ptr<const NrbfClassInfo> info)
{
    if (bytes.size() > kMaxBytes)
        return;
    Entry e{{bytes.begin(), bytes.end()}, {}, std::move(info)};
    for (const std::string* l : libraries)
        e.libraries.push_back(*l);
    if (entries_.size() < kEntries) {
        entries_.push_back(std::move(e));
    } else {
        entries_[next_] = std::move(e);
        next_ = (next_ + 1) % kEntries;
    }
}

} // namespace wv
