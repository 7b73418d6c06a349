#pragma once
// Save files on disk: whole-file reads with a size bound (regular files only, so a FIFO
// or device at the path is refused without blocking), crash-safe replacement, and
// keeping an unreadable file aside instead of losing it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/Files.h"

namespace wv {

// The file's bytes into `bytes`; false when there is no file at path. Throws
// std::runtime_error when it exists but cannot be read or holds more than maxBytes.
bool ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes = FileCaps::kSaveFile);

// Writes bytes to a temporary file of a fresh name beside path, flushes it to disk and
// renames it over path, so that path holds either the old or the new content whenever
// the process dies. Throws std::runtime_error saying why when it cannot (path then keeps
// its old content and no temporary file is left behind).
void WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes);

// Reads the save file at path and hands its bytes to `use`, which throws a
// std::exception when they do not hold what it needs. True when `use` took them;
// false when there is no file, or when it could not be read or used: then it is
// kept aside (KeepUnreadableFile) and a warning names it as `what` ("The save
// file") and says why.
bool LoadSaveFile(const std::string& path, const std::string& what,
                  const std::function<void(const std::vector<uint8_t>&)>& use, size_t maxBytes = FileCaps::kSaveFile);

// Renames the file at path to path + ".unreadable-YYYYMMDD-HHMMSS" (with a number added
// when that name is taken); returns the new path, or "" when it could not be moved.
std::string KeepUnreadableFile(const std::string& path);

}  // namespace wv
