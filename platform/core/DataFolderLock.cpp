#include "core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Files.h"
#include "core/Text.h"

namespace wv {

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops the lock; the file stays, it is reused by the next run
  fd_ = -1;
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& message) {
  Release();
  const std::string path = folder + "/" + kFileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A lock file we may not write still locks (flock needs no write access).
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    message = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) {
      message = "cannot lock " + path + ": " + std::strerror(err);
      return Result::Unavailable;
    }
    std::string holder;
    ReadFileCapped(path, 64, holder);
    holder = Trim(holder);
    bool digits = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
    message = "the data folder " + folder + " is in use by another game (" +
              (digits ? "process " + holder : std::string("process unknown")) + ")";
    return Result::Busy;
  }
  // The holder's id, for the message of a game refused later.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // Locked all the same; only the message of a refused game loses the id.
  }
  fd_ = fd;
  return Result::Held;
}

}  // namespace wv
