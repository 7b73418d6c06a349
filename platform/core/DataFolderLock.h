#pragma once
// One game per data folder: the game holds an exclusive lock on a file in its
// data folder for the whole run, so a second game started on the same folder
// cannot interleave its saves with the first one's. The lock is the kernel's
// (flock), so it goes away with the process however that ends; the file keeps
// the holder's process id so a refused game can say who holds it.
#include <string>

namespace wv {

class DataFolderLock {
 public:
  enum class Result {
    Held,         // this process holds the folder now
    Busy,         // another process holds it
    Unavailable,  // no lock file can be made there (read-only folder, no folder...)
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Tries to take the folder. Busy: `message` names the holder's process.
  // Unavailable: `message` says why; nothing in the folder can be written then,
  // so a second game cannot harm it either, and the caller may go on.
  Result Acquire(const std::string& folder, std::string& message);
  void Release();
  bool held() const { return fd_ >= 0; }

  static constexpr const char* kFileName = "wreckvale.lock";

 private:
  int fd_ = -1;
};

}  // namespace wv
