#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace wv {

// A save file (or a record bound to one) that cannot be read or written. When the fault is
// at a place in the stream, offset() is that byte offset and the message names it.
class NrbfError : public std::runtime_error {
 public:
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);

  explicit NrbfError(const std::string& what);
  NrbfError(size_t offset, const std::string& what);

  size_t offset() const { return offset_; }

 private:
  size_t offset_ = kNoOffset;
};

}  // namespace wv
