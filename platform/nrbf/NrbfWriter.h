#pragma once

#include <cstdint>
#include <vector>

#include "nrbf/NrbfDocument.h"
#include "nrbf/NrbfError.h"

namespace wv {

// Writes a document as the runtime's BinaryFormatter writes the same graph: records
// breadth-first from the root, the first object of each class with full metadata and later
// ones by ClassWithId, strings inline at their first use, null runs merged, and object ids
// numbered by the runtime's rule, so equal graphs give equal bytes. Strings that are not
// valid UTF-8 are written with U+FFFD in place of each broken sequence. Throws NrbfError
// when a value does not fit its declared member type.
std::vector<uint8_t> WriteNrbf(const NrbfDocument& document);

}  // namespace wv
