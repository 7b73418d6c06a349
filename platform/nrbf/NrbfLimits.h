#pragma once

#include <cstddef>

namespace wv {

// Bounds on what one stream may ask of the reader, so that a hostile or damaged file fails
// with an error in bounded time and memory. The defaults are far above any save file.
struct NrbfLimits {
  size_t maxInputBytes = 16u << 20;
  int maxDepth = 64;  // records nested inside member values
  size_t maxRecords = 1u << 20;
  size_t maxStringBytes = 1u << 20;
  size_t maxMembers = 1024;  // per class
  size_t maxArrayLength = 1u << 20;
  size_t maxTotalArrayElements = 1u << 22;  // summed over every array of the stream
};

}  // namespace wv
