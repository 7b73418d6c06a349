/*
 * Builds the error's message, putting the byte offset in front when one is given.
 */
#include "nrbf/NrbfError.h"

namespace wv {

NrbfError::NrbfError(const std::string& what) : std::runtime_error(what) {}

NrbfError::NrbfError(size_t offset, const std::string& what)
    : std::runtime_error("at byte " + std::to_string(offset) + ": " + what), offset_(offset) {}

}  // namespace wv
