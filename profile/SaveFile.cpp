#include "profile/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace wv {

namespace {

[[noreturn]] void failErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Closes a descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void syncDirectoryOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  FileDescriptor d{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);  // best effort: the rename itself is already atomic
}

}  // namespace

bool ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
  FileDescriptor f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) {
    if (errno == ENOENT) return false;
    failErrno("cannot open " + path);
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) failErrno("cannot read " + path);
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    throw std::runtime_error(path + " is larger than " + std::to_string(maxBytes) + " bytes");
  bytes.assign(static_cast<size_t>(st.st_size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failErrno("cannot read " + path);
    if (n == 0) break;  // shorter than it was a moment ago
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

void WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temp = path + ".tmp";
  {
    FileDescriptor f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (f.fd < 0) failErrno("cannot create " + temp);
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failErrno("cannot write " + temp);
      done += static_cast<size_t>(n);
    }
    if (::fsync(f.fd) != 0) failErrno("cannot flush " + temp);
    int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) failErrno("cannot write " + temp);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) failErrno("cannot replace " + path);
  syncDirectoryOf(path);
}

std::string KeepUnreadableFile(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".unreadable-" + stamp;
  for (int n = 0; n < 100; ++n) {
    std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    // link + unlink instead of rename: never replaces a file kept earlier.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      syncDirectoryOf(path);
      return target;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: rename, when the name is free.
    std::error_code ec;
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
