#pragma once

#include <string>
#include <string_view>

#include "nrbf/NrbfDocument.h"
#include "nrbf/NrbfError.h"
#include "nrbf/NrbfSchema.h"

namespace wv {

// A document as JSON: each object is {"$type": class name, then every member by name in
// stored order}; generic lists are arrays of their first _size items, other arrays are
// arrays; null is null. Single values print with 9 significant digits (-0 as -0.0, so the
// sign survives a round trip), Double with 17; NaN and the infinities are the strings
// "NaN", "Infinity" and "-Infinity". Throws NrbfError for a cyclic graph, one nested more
// than 512 deep, or one whose JSON would exceed 64 MiB (shared objects print once per use).
std::string NrbfToJson(const NrbfDocument& document);

// The reverse, for classes the schema knows: members missing from the JSON read as
// 0 / false / null, unknown ones are an error; a list is built as appending its items to a
// new list would build it; "NaN" is the runtime's NaN. Throws NrbfError naming the JSON
// path of the fault.
NrbfDocument NrbfFromJson(std::string_view json, const NrbfSchema& schema);

}  // namespace wv
