/*
 * Reads whole files under a byte cap and replaces whole files in one step. A read opens the path,
 * checks type and size on the open descriptor, then loops until end of file. A write creates a
 * temporary file, then writes, flushes, closes and renames it, in that order, so the target is
 * untouched until complete data is on disk. Failures return a status, with the text going through
 * an optional pointer.
 */
#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace wv {

namespace {

std::string reason(int err) { return std::strerror(err); }

std::string sizeText(size_t bytes) {
  // Only whole multiples are shortened, so the text stays exact: 8388608 gives "8 MiB", 1500000
  // gives "1500000 bytes". The first test keeps 0 from becoming "0 MiB".
  if (bytes >= FileCaps::MiB && bytes % FileCaps::MiB == 0) return std::to_string(bytes / FileCaps::MiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Closes a descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership, so the destructor cannot close the same number again after it may have
  // been reused.
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Returns false in every case, so a bool function can report and leave in one statement; a null
// `error` drops the text.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string folderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

void syncFolderOf(const std::string& path) {
  Descriptor d{::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);  // best effort: the rename itself is already atomic
}

// A name no other writer of this path uses: the process id, a counter and the clock.
std::string temporaryName(const std::string& path) {
  // The counter separates calls within one process, the process id separates processes, and the
  // clock helps when an id is reused.
  static std::atomic<uint64_t> counter{0};
  uint64_t tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(tick % 1000000007u);
}

}  // namespace

ReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out, std::string* error) {
  out.clear();
  // Without O_NONBLOCK opening a FIFO waits for a writer.
  Descriptor f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) {
    int e = errno;
    // ENOTDIR means a parent in the path is not a folder, so no file can exist there either.
    if (e == ENOENT || e == ENOTDIR) {
      if (error) *error = "cannot open " + path + ": " + reason(e);
      return ReadResult::Missing;
    }
    fail(error, "cannot open " + path + ": " + reason(e));
    return ReadResult::Failed;
  }
  // Asking the descriptor rather than the path makes the checks apply to the very file that is
  // read.
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    fail(error, "cannot read " + path + ": " + reason(errno));
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    fail(error, path + " is not a regular file");
    return ReadResult::Failed;
  }
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    fail(error, path + " is larger than the " + sizeText(maxBytes) + " allowed");
    return ReadResult::Failed;
  }
  // Regular files never block; reading them plainly keeps EAGAIN out of the loop.
  ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  // st_size is a hint only: the file may change meanwhile, and /proc files report 0.
  out.resize(std::min<size_t>(static_cast<size_t>(st.st_size), maxBytes) + 1);
  size_t done = 0;
  for (;;) {
    // The buffer has one byte more than expected, so a 100-byte file fills 100 of 101 and the next
    // read returns 0. A full buffer must grow before reading, since a zero-length read would look
    // like end of file. With a cap of 10 it stops at 11 bytes, and filling the eleventh proves the
    // file too large.
    if (done == out.size()) {
      if (out.size() > maxBytes) {
        out.clear();
        fail(error, path + " is larger than the " + sizeText(maxBytes) + " allowed");
        return ReadResult::Failed;
      }
      out.resize(std::min(maxBytes + 1, std::max<size_t>(4096, out.size() * 2)));
    }
    ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      out.clear();
      fail(error, "cannot read " + path + ": " + reason(e));
      return ReadResult::Failed;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return ReadResult::Ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error) {
  std::string temp;
  Descriptor f;
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    temp = temporaryName(path);
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name already taken is worth another attempt; other errors would repeat.
    if (f.fd < 0 && errno != EEXIST) return fail(error, "cannot create a file in " + folderOf(path) + ": " + reason(errno));
  }
  if (f.fd < 0) return fail(error, "cannot create a file in " + folderOf(path));
  // From here on every failure removes the temporary file again.
  auto abandon = [&](const std::string& what, int err) {
    if (f.fd >= 0) ::close(f.release());
    ::unlink(temp.c_str());
    return fail(error, what + ": " + reason(err));
  };
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(f.fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon("cannot write " + path, errno);
    // Treated as an error because retrying a write that makes no progress could loop forever.
    if (n == 0) return abandon("cannot write " + path, EIO);
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a power loss could leave the new name on
  // incomplete content.
  if (::fsync(f.fd) != 0) return abandon("cannot write " + path, errno);
  // Some file systems report a write error only at close, so this is checked while the old file is
  // still in place.
  if (::close(f.release()) != 0) return abandon("cannot write " + path, errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace " + path, errno);
  syncFolderOf(path);
  return true;
}

}  // namespace wv
