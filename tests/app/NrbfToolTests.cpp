// wreckvale-nrbf as a player or support would run it: every file the runtime writes dumps
// to JSON and writes back to a file that the runtime reads with the same values.

#include <gtest/gtest.h>

#include <regex>

#include "peer/NrbfPeer.h"

namespace wv {
namespace {

using testing::PeerCases;
using testing::ReadText;
using testing::RunProgram;

const char* const kCases[] = {"default", "emptylists", "floats",    "fresh", "lists",  "manycars", "nullempty",
                              "promo",   "promoedge",  "promonull", "rich",  "shared", "unicode"};

// JSON keeps values, not list bookkeeping or NaN payloads: a list written from JSON has the
// capacity and counter of one built by appends, and NaN is the runtime's own NaN.
std::string WithoutListBookkeeping(std::string report) {
  report = std::regex_replace(report, std::regex(" capacity=[0-9]+ version=[0-9]+"), "");
  return std::regex_replace(report, std::regex("float 7fc00001"), "float ffc00000");
}

TEST(NrbfTool, DumpedFilesWriteBackToFilesTheRuntimeReadsWithTheSameValues) {
  PeerCases cases;
  ASSERT_TRUE(cases.ok());
  std::vector<std::filesystem::path> written;
  for (const char* name : kCases) {
    SCOPED_TRACE(name);
    std::string json = (cases.dir() / (std::string(name) + ".json")).string();
    std::string err = (cases.dir() / "err.txt").string();
    ASSERT_EQ(RunProgram({WV_NRBF_TOOL, "dump", cases.bin(name).string()}, json, err), 0) << ReadText(err);
    written.push_back(cases.dir() / (std::string("json-") + name + ".bin"));
    ASSERT_EQ(RunProgram({WV_NRBF_TOOL, "write", json, written.back().string()}, {}, err), 0) << ReadText(err);
  }
  ASSERT_TRUE(PeerCases::ReportFiles(written));
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(WithoutListBookkeeping(PeerCases::PeerReportOf(written[i])),
              WithoutListBookkeeping(cases.report(kCases[i])))
        << kCases[i];
}

TEST(NrbfTool, BadInputExitsWithStatusOneAndOneLine) {
  testing::TempDir dir;
  auto file = [&](const char* name, const std::string& content) {
    std::filesystem::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  };
  std::string garbage = file("garbage.bin", "this is not a save file");
  std::string badJson = file("bad.json", R"({"$type": "PlayerDataSerializeable", "PlayerGold": "lots"})");
  std::string otherJson = file("other.json", R"({"$type": "PlayerCar", "ID": 1})");
  std::string out = (dir.path() / "out.txt").string();
  std::string err = (dir.path() / "err.txt").string();
  const std::vector<std::vector<std::string>> runs = {
      {WV_NRBF_TOOL, "dump", garbage},
      {WV_NRBF_TOOL, "dump", (dir.path() / "missing.bin").string()},
      {WV_NRBF_TOOL, "write", badJson, (dir.path() / "x.bin").string()},
      {WV_NRBF_TOOL, "write", otherJson, (dir.path() / "x.bin").string()},
      {WV_NRBF_TOOL, "write", garbage, (dir.path() / "x.bin").string()},
  };
  for (const auto& run : runs) {
    EXPECT_EQ(RunProgram(run, out, err), 1) << run[1] << " " << run[2];
    std::string message = ReadText(err);
    EXPECT_TRUE(message.starts_with("wreckvale-nrbf: ") && message.find('\n') == message.size() - 1) << message;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.bin"));
  EXPECT_EQ(RunProgram({WV_NRBF_TOOL, "explode"}, out, err), 2);
}

}  // namespace
}  // namespace wv
