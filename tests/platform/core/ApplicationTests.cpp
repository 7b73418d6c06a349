// Opening addresses (only web and mail ones, never through a shell), the
// machine id that stands in for a device id, and query escaping.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Application.h"
#include "core/Text.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OpenUrl, OnlyWebAndMailAddressesAreOpenedAndEachIsRecorded) {
  TestWorld world;  // headless: recorded, not opened
  // The record of opened addresses is shared by the whole process, so it is emptied first.
  // Otherwise an address opened by an earlier test would break the exact comparison below.
  Application::ClearOpenedURLs();
  for (const char* url : {"https://store.example/details?id=a.b", "HTTP://example.org", "mailto:?subject=Hi"})
    EXPECT_TRUE(Application::OpenURL(url)) << url;
  // The refused list covers an empty text, other schemes, something that reads as a command
  // option, a bare path, and a web address with a line break inside it.
  for (const char* url : {"", "file:///etc/passwd", "--help", "javascript:alert(1)", "/usr/bin/true",
                          "https://example.org/\nhttps://other", "market://details?id=x"})
    EXPECT_FALSE(Application::OpenURL(url)) << url;
  EXPECT_EQ(Application::openedURLs(),
            (std::vector<std::string>{"https://store.example/details?id=a.b", "HTTP://example.org", "mailto:?subject=Hi"}));
  // One log line per refusal, for the seven addresses in the list above.
  EXPECT_EQ(world.log().Count("Not opening"), 7u);
}

TEST(OpenUrl, WithADesktopTheAddressIsXdgOpensOnlyArgument) {
  // A stand-in xdg-open on the PATH writes out the arguments it got.
  std::string dir = TempDir("xdg");
  std::string script = dir + "/xdg-open", record = dir + "/args";
  // The script fills a .tmp file and renames it, so the polling loop below can't find a
  // half-written record.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > " + record + ".tmp\nmv " +
                               record + ".tmp " + record + "\n";
  chmod(script.c_str(), 0755);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The test folder goes in front so its xdg-open is found first. The old PATH stays behind it
  // because the script still needs mv.
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  {
    EngineOptions o;
    o.headless = false;
    TestWorld world(o);
    const std::string url = "https://example.org/a b?q=$(touch " + dir + "/owned);x=`id`&y='1'";
    ASSERT_TRUE(Application::OpenURL(url));
    // The opener runs as a separate process, so its record is polled for up to 500 × 10 ms, or 5
    // seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Each argument is printed in its own brackets, so a split at the space would show as two
    // pairs.
    EXPECT_EQ(ReadAll(record), "[" + url + "]");
    EXPECT_FALSE(std::filesystem::exists(dir + "/owned"));  // no shell ever saw it
  }
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(DeviceId, TheMachineIdIsTheFirstLineOfItsFileTrimmed) {
  std::string dir = TempDir("machine-id");
  std::ofstream(dir + "/id") << "  3d1219c7c4c5404aaa1f6d2a48adfda4 \nsecond line\n";
  EXPECT_EQ(Application::ReadMachineId(dir + "/id"), "3d1219c7c4c5404aaa1f6d2a48adfda4");
  EXPECT_EQ(Application::ReadMachineId(dir + "/missing"), "");
  std::ofstream(dir + "/empty");
  EXPECT_EQ(Application::ReadMachineId(dir + "/empty"), "");
}

TEST(Text, UrlComponentsEscapeEverythingButTheUnreservedBytes) {
  EXPECT_EQ(EscapeUrlComponent("Az09-._~"), "Az09-._~");
  EXPECT_EQ(EscapeUrlComponent("a b&c=d?e/f:g"), "a%20b%26c%3Dd%3Fe%2Ff%3Ag");
  // Escaping works on bytes: Ö is C3 96 in UTF-8 and so becomes two escapes.
  EXPECT_EQ(EscapeUrlComponent("Ölz"), "%C3%96lz");
  EXPECT_EQ(EscapeUrlComponent(""), "");
}

}  // namespace
}  // namespace wv::test
