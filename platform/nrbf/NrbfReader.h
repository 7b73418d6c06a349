#pragma once

#include <cstdint>
#include <span>

#include "nrbf/NrbfDocument.h"
#include "nrbf/NrbfError.h"
#include "nrbf/NrbfLimits.h"

namespace wv {

// Parses one MS-NRBF stream (header to MessageEnd; bytes after it are ignored) into a
// document. Throws NrbfError naming the offset and the fault for anything it cannot read:
// truncation, unknown or unsupported records, dangling or duplicate ids, invalid UTF-8, or a
// stream past the limits.
NrbfDocument ReadNrbf(std::span<const uint8_t> bytes, const NrbfLimits& limits = {});

}  // namespace wv
