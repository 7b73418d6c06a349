// Save files on disk: a save can be cut off at any moment and the profile survives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "profile/PlayerDataFile.h"
#include "profile/SaveFile.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

namespace fs = std::filesystem;

// A big profile, so that a save takes long enough to be cut in the middle.
std::vector<uint8_t> ProfileWithGold(int32_t gold) {
  // Gold is the only field that differs between two profiles built here, so the gold read back
  // later tells which save is on disk.
  PlayerDataSerializeable p;
  p.PlayerGold = gold;
  NrbfList<std::shared_ptr<PlayerCar>> cars;
  for (int i = 1; i <= 3000; ++i)
    cars.Add(std::make_shared<PlayerCar>(PlayerCar{i, i, i, 0, 0.5f, 0.5f, 0.5f, 0.5f, true, false}));
  p.CarsList = std::move(cars);
  return WritePlayerData(p);
}

TEST(SaveFile, AProcessKilledWhileSavingLeavesTheOldOrTheNewProfileNeverNeither) {
  const std::string path = test::TempDir("kill") + "/GameState.Gd";
  const std::vector<uint8_t> first = ProfileWithGold(1), second = ProfileWithGold(2);
  // The first save happens before any child exists, so even a child killed before finishing its
  // first write leaves a whole file to read.
  WriteSaveFile(path, first);
  std::mt19937 random(12345);
  std::set<int32_t> seen;
  for (int round = 0; round < 30; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // This loop ends only by the kill or an exception. Even passes write the second profile and
      // odd ones the first, so each save changes the file's contents.
      for (uint64_t i = 0;; ++i) {
        try {
          WriteSaveFile(path, i % 2 ? first : second);
        } catch (...) {
          // _exit ends the child without running the test program's exit handlers, and a normal
          // exit makes WIFSIGNALED false in the parent, which fails the round.
          _exit(3);
        }
      }
    }
    // The delay runs from 1000 to 20999 microseconds, so kills land at different points of a save.
    usleep(1000 + random() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means nothing is still writing when the file is read.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process failed on its own";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadSaveFile(path, bytes));
    PlayerDataSerializeable p;
    ASSERT_NO_THROW(p = ReadPlayerData(bytes)) << "round " << round;
    EXPECT_EQ(p.CarsList->size(), 3000u);
    seen.insert(p.PlayerGold);
  }
  // With {1, 2} seen, 1 + 1 equals the size 2; any other gold value would make the set larger than
  // the sum. Seeing just one of the two also passes.
  EXPECT_EQ(seen.count(1) + seen.count(2), seen.size());
}

TEST(SaveFile, ReadsWholeFilesAndKeepsUnreadableOnesUnderFreshNames) {
  const std::string dir = test::TempDir("files");
  const std::string path = dir + "/GameState.Gd";
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadSaveFile(path, bytes));
  WriteSaveFile(path, std::vector<uint8_t>{1, 2, 3});
  ASSERT_TRUE(ReadSaveFile(path, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  // A limit of 2 bytes against a file of 3 throws; the content is not cut to fit.
  EXPECT_THROW(ReadSaveFile(path, bytes, 2), std::runtime_error);

  // Two files kept within the same second get two names; neither replaces the other.
  std::string kept1 = KeepUnreadableFile(path);
  WriteSaveFile(path, std::vector<uint8_t>{4});
  std::string kept2 = KeepUnreadableFile(path);
  ASSERT_FALSE(kept1.empty());
  ASSERT_FALSE(kept2.empty());
  EXPECT_NE(kept1, kept2);
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(ReadSaveFile(kept1, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(ReadSaveFile(kept2, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{4}));
  // Both files were moved away, so there is nothing to keep and the result is an empty name.
  EXPECT_EQ(KeepUnreadableFile(path), "");
}

}  // namespace
}  // namespace wv
