/*
 * Reads, replaces and sets aside save files, turning the error texts of the file helpers into
 * exceptions. LoadSaveFile sits on top: it reads through ReadSaveFile, passes the bytes to the
 * caller's function, and on an exception from either moves the file away with KeepUnreadableFile.
 * A missing file takes none of that path and gives a quiet false.
 */
#include "profile/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "core/Files.h"
#include "core/Log.h"

namespace wv {

namespace {

// Closes a descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void syncDirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent path, which means the current directory.
  FileDescriptor d{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);  // best effort: the rename itself is already atomic
}

}  // namespace

bool ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
  std::string text, error;
  switch (ReadFileCapped(path, maxBytes, text, &error)) {
    case ReadResult::Missing: return false;
    case ReadResult::Failed: throw std::runtime_error(error);
    case ReadResult::Ok: break;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

void WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
    throw std::runtime_error(error);
}

bool LoadSaveFile(const std::string& path, const std::string& what,
                  const std::function<void(const std::vector<uint8_t>&)>& use, size_t maxBytes) {
  std::string failure;
  try {
    std::vector<uint8_t> bytes;
    // Without a file, failure stays empty, so the code below neither warns nor moves anything.
    if (ReadSaveFile(path, bytes, maxBytes)) {
      Debug::Log("Path " + path);
      // An exception from here is handled like a failed read: the file is moved aside.
      use(bytes);
      return true;
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    // The old content is not thrown away: it stays beside the new file.
    std::string kept = KeepUnreadableFile(path);
    if (kept.empty())
      Debug::LogWarning(what + " " + path + " cannot be read (" + failure + ") and could not be kept aside");
    else
      Debug::LogWarning(what + " " + path + " cannot be read (" + failure + "); it is kept as " + kept);
  }
  return false;
}

std::string KeepUnreadableFile(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".unreadable-" + stamp;
  for (int n = 0; n < 100; ++n) {
    // The first try has no number and later ones end in -1 to -99, so two files kept within the
    // same second get different names.
    std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    // link + unlink instead of rename: never replaces a file kept earlier.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      // Flushes the directory entry, so the new name is more likely to survive a power loss.
      syncDirectoryOf(path);
      return target;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: rename, when the name is free.
    std::error_code ec;
    // rename would replace an existing target, so a taken name moves on to the next number.
    if (std::filesystem::exists(target, ec)) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) {
      syncDirectoryOf(path);
      return target;
    }
    break;
  }
  return {};
}

}  // namespace wv
