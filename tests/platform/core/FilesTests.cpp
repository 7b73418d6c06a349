// Reading and writing whole files: caps, files that are not files, crash-safe writes
// by several writers, and the lock that keeps a second game off a data folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include "core/DataFolderLock.h"
#include "core/Files.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A file of `bytes` that takes no room on disk.
void SparseFile(const std::string& path, off_t bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, bytes), 0);
  ::close(fd);
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadFileCapped, ReadsWholeRegularFilesAndRefusesTheRestWithTheirPath) {
  const std::string dir = TempDir("read");
  WriteFile(dir + "/small.json", "{\"a\": 1}");
  SparseFile(dir + "/huge.json", 100 << 20);
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
  fs::create_directory(dir + "/folder");
  std::string text, error;
  EXPECT_EQ(ReadFileCapped(dir + "/small.json", 64, text, &error), ReadResult::Ok);
  EXPECT_EQ(text, "{\"a\": 1}");
  EXPECT_EQ(ReadFileCapped(dir + "/small.json", 8, text, &error), ReadResult::Ok) << "exactly the cap";
  EXPECT_EQ(ReadFileCapped(dir + "/small.json", 7, text, &error), ReadResult::Failed);
  EXPECT_EQ(ReadFileCapped(dir + "/none.json", 64, text, &error), ReadResult::Missing);
  EXPECT_EQ(ReadFileCapped(dir + "/small.json/below", 64, text, &error), ReadResult::Missing);

  struct Case {
    std::string path;
    const char* why;
  } refused[] = {
      {dir + "/huge.json", "is larger than the 8 MiB allowed"},
      {dir + "/pipe", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {dir + "/folder", "is not a regular file"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    // Run aside so that a read that blocks (a FIFO without a writer) fails the test
    // instead of hanging it.
    auto read = std::async(std::launch::async, [&] {
      std::string t, e;
      ReadResult r = ReadFileCapped(c.path, FileCaps::kScene, t, &e);
      return std::make_tuple(r, t.size(), e);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      int unblock = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (unblock >= 0) ::close(unblock);
      FAIL() << "the read blocked";
    }
    auto [result, size, why] = read.get();
    EXPECT_EQ(result, ReadResult::Failed);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(why.find(c.path), std::string::npos) << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  // A file whose size the system does not know in advance is read to its end.
  EXPECT_EQ(ReadFileCapped("/proc/self/status", FileCaps::kSmallJson, text, &error), ReadResult::Ok);
  EXPECT_NE(text.find("Name:"), std::string::npos);
  EXPECT_EQ(ReadFileCapped("/proc/self/status", 16, text, &error), ReadResult::Failed);
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNothingElseBehind) {
  const std::string dir = TempDir("write");
  const std::string path = dir + "/GameState.Gd";
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, "first", &error)) << error;
  ASSERT_TRUE(WriteFileAtomic(path, "second", &error)) << error;
  EXPECT_EQ(ReadAll(path), "second");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"GameState.Gd"});

  // Into a folder that is a file: nothing written, the reason given.
  WriteFile(dir + "/blocker", "x");
  EXPECT_FALSE(WriteFileAtomic(dir + "/blocker/GameState.Gd", "third", &error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;

  // A write cut short after the temporary file exists (the file-size limit stands in
  // for a full disk): the temporary file goes, the old content stays.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    bool ok = WriteFileAtomic(path, "a profile longer than four bytes", &why);
    _exit(!ok && why.find("cannot write " + path + ": File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail as expected";
  EXPECT_EQ(ReadAll(path), "second");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"GameState.Gd", "blocker"}));
}

TEST(WriteFileAtomic, TwoWritersOfOneFileNeverSpoilEachOther) {
  const std::string dir = TempDir("writers");
  const std::string path = dir + "/GameState.Gd";
  const std::string a(3000, 'a'), b(5000, 'b');
  std::vector<pid_t> children;
  for (const std::string* content : {&a, &b}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      for (int i = 0; i < 300; ++i) failures += WriteFileAtomic(path, *content) ? 0 : 1;
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed while another was under way";
  }
  std::string last = ReadAll(path);
  EXPECT_TRUE(last == a || last == b) << last.size() << " bytes";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"GameState.Gd"});
}

TEST(DataFolderLock, OneHolderAtATimeAndTheRefusedOneLearnsWho) {
  const std::string dir = TempDir("lock");
  DataFolderLock first, second;
  std::string message;
  ASSERT_EQ(first.Acquire(dir, message), DataFolderLock::Result::Held) << message;
  EXPECT_EQ(second.Acquire(dir, message), DataFolderLock::Result::Busy);
  EXPECT_EQ(message, "the data folder " + dir + " is in use by another game (process " + std::to_string(getpid()) + ")");
  first.Release();
  EXPECT_EQ(second.Acquire(dir, message), DataFolderLock::Result::Held) << message;
  second.Release();

  // A holder that dies without letting go frees the folder all the same.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock held;
    std::string m;
    _exit(held.Acquire(dir, m) == DataFolderLock::Result::Held ? 0 : 1);  // no Release
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(first.Acquire(dir, message), DataFolderLock::Result::Held) << message;

  // No folder to put the lock in: nothing can be saved there either.
  WriteFile(dir + "/file", "x");
  DataFolderLock nowhere;
  EXPECT_EQ(nowhere.Acquire(dir + "/file", message), DataFolderLock::Result::Unavailable);
  EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
}

}  // namespace
}  // namespace wv::test
