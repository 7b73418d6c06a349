#pragma once
// Whole-file reads with a size cap and crash-safe whole-file writes, shared by
// every loader of files from disk. A read opens without blocking and takes
// regular files only, so a FIFO or a device at a content, save or settings
// path is refused at once instead of hanging the game or filling memory.
//
// The caps: JSON costs about 45 times its text in memory once parsed (the
// parser's tree and ours), so a cap of N bytes of JSON text means a peak near
// 45 N. docs/limits.md lists them.
#include <cstddef>
#include <string>
#include <string_view>

namespace wv {

namespace FileCaps {
constexpr size_t MiB = size_t{1} << 20;
constexpr size_t kScene = 8 * MiB;     // content/scenes/*.json
constexpr size_t kTemplate = 2 * MiB;  // content/templates/*.json
constexpr size_t kMesh = 8 * MiB;      // content/meshes/*.json (drawn and collider meshes)
constexpr size_t kSmallJson = 1 * MiB; // materials, sprite frames, project, settings, prefs
constexpr size_t kPicture = 32 * MiB;  // PNG files (their decoded size is capped by side)
constexpr size_t kSound = 64 * MiB;    // WAV files (read as they are)
constexpr size_t kFont = 64 * MiB;     // TrueType files
constexpr size_t kSaveFile = 16 * MiB; // the profile and promotion-link files
constexpr size_t kDefaultText = 8 * MiB;
}  // namespace FileCaps

enum class ReadResult {
  Ok,
  Missing,  // no file at the path
  Failed,   // there is one, but it cannot be read, is no regular file, or is over the cap
};

// Reads the whole file at `path` into `out`. On Failed, `error` (when given)
// says why and names the path. Never reads more than maxBytes + 1 bytes.
ReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out, std::string* error = nullptr);

// Replaces the file at `path` with `data`: the bytes go to a temporary file
// of a fresh name beside it (created exclusively, so two writers never share
// one), which is flushed to disk and renamed over the path; the folder is
// then flushed too. Whenever the process dies, the path holds the old or the
// new content. On failure the temporary file is removed, the path keeps its
// old content and `error` says what failed (with the system's reason).
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace wv
