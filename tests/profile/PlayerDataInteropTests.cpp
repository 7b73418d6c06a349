// The profile file against the runtime's own BinaryFormatter: files it writes read here with
// its values, files written here read there with the same values, and the fresh and default
// profiles are written byte for byte as the runtime writes them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "peer/NrbfPeer.h"
#include "profile/PlayerDataFile.h"

namespace wv {
namespace {

using testing::PeerCases;
using testing::PeerReport;
using testing::ReadBytes;

// One profile written by the reference peer; the name selects both its binary file and its text
// report.
struct ProfileCase {
  const char* name;
  // False where the runtime wrote two distinct but equal strings, which the records share.
  bool typedBytesEqual;
};

// Only "shared" skips the byte comparison after a pass through the typed record. Its values, and
// its bytes after a pass through the generic document, are still compared.
const ProfileCase kCases[] = {
    {"fresh", true},     {"default", true}, {"rich", true},    {"manycars", true}, {"unicode", true},
    {"nullempty", true}, {"floats", true},  {"shared", false}, {"lists", true},    {"emptylists", true},
};

// Gives the tests one common set of peer files, made before the first test and released after the
// last. Tests may add files to the directory but must not change the peer's own, since later tests
// read them again.
class PlayerDataInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cases_ = std::make_unique<PeerCases>(); }
  static void TearDownTestSuite() { cases_.reset(); }

  // A fatal failure in SetUp keeps the test body from running, so no test reads files that were
  // never written.
  void SetUp() override { ASSERT_TRUE(cases_->ok()) << "the reference peer did not write its cases"; }

  static std::vector<uint8_t> runtimeBytes(const char* name) { return ReadBytes(cases_->bin(name)); }

  static std::unique_ptr<PeerCases> cases_;
};

std::unique_ptr<PeerCases> PlayerDataInterop::cases_;

// The store's default-profile steps with the content's default data (5 cars, 16 levels,
// 3 environments), as the peer's "default" case builds it.
PlayerDataSerializeable DefaultProfile() {
  // Members not set below keep the record's initial values, and these count too: the result is
  // compared byte for byte with the peer's file.
  PlayerDataSerializeable p;
  p.PlayerCash = 3000;
  p.PlayerGold = 1000;
  // Turns an absent list into an empty one. The two differ in the file, where a list can also be
  // null.
  p.CarsList.emplace();
  p.StarsList.emplace();
  // Grown item by item because a list carries a version and a capacity besides its items, so how
  // it was filled can show in the bytes.
  for (int i = 0; i < 16; ++i) p.StarsList->Add(0);
  auto car = [](int32_t id, int32_t unlock, int32_t upgrade, float speed, float acc, float control, float n2o,
                bool locked) {
    // The initializer is positional: a member added to PlayerCar or moved within it would shift
    // these values. The fixed 0 and the last false are the same for each car.
    return std::make_shared<PlayerCar>(PlayerCar{id, unlock, upgrade, 0, speed, acc, control, n2o, locked, false});
  };
  // The first car costs nothing and is the only one not locked.
  p.CarsList->Add(car(1, 0, 500, 90, 18, 40, 30, false));
  p.CarsList->Add(car(2, 1500, 1000, 100, 21, 45, 36, true));
  p.CarsList->Add(car(3, 4000, 2000, 112, 24, 50, 42, true));
  p.CarsList->Add(car(4, 9000, 3500, 122, 27, 55, 48, true));
  p.CarsList->Add(car(5, 20000, 6000, 134, 30, 60, 56, true));
  p.playerAwatarId = 3;
  p.envioronmentList.emplace();
  p.envioronmentList->Add(std::make_shared<PlayerEnvironment>(PlayerEnvironment{1, 0, false}));
  p.envioronmentList->Add(std::make_shared<PlayerEnvironment>(PlayerEnvironment{2, 2500, true}));
  p.envioronmentList->Add(std::make_shared<PlayerEnvironment>(PlayerEnvironment{3, 6000, true}));
  return p;
}

TEST_F(PlayerDataInterop, RuntimeFilesReadWithTheRuntimesValues) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = runtimeBytes(c.name);
    std::string expected = cases_->report(c.name);
    // Stops at a case without a report, since there would be nothing to compare with.
    ASSERT_FALSE(expected.empty());
    // Checks the generic reader by itself. The next line goes through the typed record and back to
    // a document, so both paths are held to the same report, and a member lost or mixed up by the
    // record would show.
    EXPECT_EQ(PeerReport::Of(ReadNrbf(bytes)), expected);
    EXPECT_EQ(PeerReport::Of(NrbfFromRecord(ReadPlayerData(bytes))), expected);
  }
}

TEST_F(PlayerDataInterop, RuntimeReadsOurFilesWithTheSameValues) {
  std::vector<std::filesystem::path> ours;
  for (const auto& c : kCases) {
    // Reads the runtime's file into the typed record and writes it out again, so reader and writer
    // are both involved.
    std::vector<uint8_t> written = WritePlayerData(ReadPlayerData(runtimeBytes(c.name)));
    if (c.typedBytesEqual) {
      // Two equal strings that the runtime stored as separate objects come out of the record as
      // one, so that case keeps its values but not its bytes.
      EXPECT_EQ(written, runtimeBytes(c.name)) << c.name;
    }
    // The prefix keeps these files from replacing the peer's own in the same directory.
    ours.push_back(cases_->dir() / (std::string("ours-") + c.name + ".bin"));
    testing::WriteBytes(ours.back(), written);
  }
  // All files go to the peer in one call; the loop after it only picks up the reports. Entries of
  // ours stand in the order of kCases, which is what lets one index serve both.
  ASSERT_TRUE(PeerCases::ReportFiles(ours));
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(PeerCases::PeerReportOf(ours[i]), cases_->report(kCases[i].name)) << kCases[i].name;
}

TEST_F(PlayerDataInterop, GenericDocumentsWriteTheRuntimesBytes) {
  for (const auto& c : kCases) {
    std::vector<uint8_t> bytes = runtimeBytes(c.name);
    // No typed record is involved, so strings stored separately stay separate and every case has
    // to match, "shared" included.
    EXPECT_EQ(WriteNrbf(ReadNrbf(bytes)), bytes) << c.name;
  }
}

TEST_F(PlayerDataInterop, FreshAndDefaultProfilesAreWrittenAsTheRuntimeWritesThem) {
  EXPECT_EQ(WritePlayerData(PlayerDataSerializeable{}), runtimeBytes("fresh"));
  EXPECT_EQ(WritePlayerData(DefaultProfile()), runtimeBytes("default"));
  // Fixed sizes hold the runtime's own output in place, independently of our writer.
  EXPECT_EQ(runtimeBytes("fresh").size(), 1274u);
  EXPECT_EQ(runtimeBytes("default").size(), 2482u);
}

// The fuzzing corpus and the reader tests use checked-in copies of the runtime's files.
TEST_F(PlayerDataInterop, CheckedInCorpusIsWhatTheRuntimeWrites) {
  std::filesystem::path corpus = std::filesystem::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus";
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    // The file name without its extension is the name of the peer's case.
    std::string name = entry.path().stem().string();
    EXPECT_EQ(ReadBytes(entry.path()), runtimeBytes(name.c_str())) << name;
    ++count;
  }
  // The loop sees only files that exist, so a deleted one would pass unnoticed without this count.
  // It is three more than the ten cases in kCases.
  EXPECT_EQ(count, 13u);
}

TEST_F(PlayerDataInterop, RecordsHoldTheValuesByMemberName) {
  PlayerDataSerializeable rich = ReadPlayerData(runtimeBytes("rich"));
  EXPECT_EQ(rich.PlayerGold, 12345);
  EXPECT_EQ(rich.PlayerCash, 67890);
  EXPECT_EQ(rich.Rank, 7);
  EXPECT_EQ(rich.CurrentSelectedVehicle, 2);
  EXPECT_EQ(rich.multiplayerLevel, 12);
  EXPECT_FALSE(rich.isSoundOn);
  EXPECT_TRUE(rich.isMissileTutorialDone);
  EXPECT_FALSE(rich.isNotFirstTime);
  EXPECT_EQ(rich.BestTime, 183.25f);
  EXPECT_EQ(rich.BestAirTime, 4.0f);
  // Exact comparison is right here: the file holds the single-precision bits, and the literal
  // rounds to the same ones.
  EXPECT_EQ(rich.SensivityValue, 0.7f);
  EXPECT_EQ(rich.playerName, "Rusty Hammer");
  EXPECT_EQ(rich.userId, std::nullopt);
  EXPECT_EQ(rich.countryCode, "DE");
  EXPECT_TRUE(rich.isHighQuality);
  EXPECT_EQ(rich.lastPromoVersion, 3);
  ASSERT_EQ(rich.CarsList->size(), 7u);
  // Capacity is read apart from the size: 8 slots with 7 in use.
  EXPECT_EQ(rich.CarsList->Capacity(), 8);
  const PlayerCar& second = *(*rich.CarsList)[1];
  EXPECT_EQ(second.ID, 2);
  EXPECT_EQ(second.UnlockPrice, 1500);
  EXPECT_EQ(second.UpgradePrice, 1000);
  EXPECT_EQ(second.Speed, 0.65f);
  EXPECT_EQ(second.Acceleration, 21.0f);
  EXPECT_EQ(second.Control, 45.0f);
  EXPECT_EQ(second.N2O, 36.0f);
  EXPECT_FALSE(second.isLocked);
  EXPECT_EQ((*rich.CarsList)[0]->UpgradeLevel, 5);
  EXPECT_TRUE((*rich.CarsList)[0]->isFullyUpgraded);
  ASSERT_EQ(rich.StarsList->size(), 16u);
  EXPECT_EQ((*rich.StarsList)[4], 2);
  EXPECT_EQ(rich.StarsList->Version(), 25);  // 16 appends and 9 stores
  EXPECT_EQ((*rich.envioronmentList)[1]->UnlockPrice, 2500);
  EXPECT_FALSE((*rich.envioronmentList)[1]->isLocked);
  ASSERT_EQ(rich.onlineAdsData->size(), 3u);
  const AppsListAndroid& app = *(*rich.onlineAdsData)[1];
  EXPECT_EQ(app.appName, "Tow Truck Hero");
  EXPECT_EQ(app.iconUrl, "https://promo.example/tow/icon.png");
  EXPECT_EQ(app.rectangleUrl, "https://promo.example/tow/banner.png");
  EXPECT_EQ(app.bundleId, "com.example.tow");
  EXPECT_EQ(app.punchLine, "Clear the roads");
  EXPECT_EQ(app.rating, "4.3");

  PlayerDataSerializeable floats = ReadPlayerData(runtimeBytes("floats"));
  // Compared as bits because a NaN is not equal even to itself, and because negative zero equals
  // zero, so a lost sign or NaN payload would otherwise go unseen.
  EXPECT_EQ(std::bit_cast<uint32_t>(floats.BestTime), 0xffc00000u);
  EXPECT_EQ(std::bit_cast<uint32_t>(floats.BestAirTime), 0x80000000u);
  EXPECT_EQ(floats.SensivityValue, INFINITY);
  EXPECT_EQ(std::bit_cast<uint32_t>((*floats.CarsList)[0]->Acceleration), 0x7fc00001u);
  EXPECT_EQ(floats.PlayerGold, INT32_MIN);

  PlayerDataSerializeable shared = ReadPlayerData(runtimeBytes("shared"));
  // Compares the pointers, not the contents: both slots must refer to one object, so a change
  // through one is seen through the other.
  EXPECT_EQ((*shared.CarsList)[5], (*shared.CarsList)[2]);
  EXPECT_EQ((*shared.onlineAdsData)[0], (*shared.onlineAdsData)[1]);

  PlayerDataSerializeable lists = ReadPlayerData(runtimeBytes("lists"));
  ASSERT_EQ(lists.CarsList->size(), 6u);
  // The large capacity must survive although only 6 items are present.
  EXPECT_EQ(lists.CarsList->Capacity(), 300);
  EXPECT_EQ((*lists.CarsList)[1], nullptr);
  // The same car may stand twice in a list, next to a null slot, and both must be kept.
  EXPECT_EQ((*lists.CarsList)[0], (*lists.CarsList)[3]);
  EXPECT_EQ(lists.StarsList->Version(), 1);
  EXPECT_EQ(lists.envioronmentList->size(), 0u);
  EXPECT_EQ(lists.envioronmentList->Capacity(), 10);

  PlayerDataSerializeable nulls = ReadPlayerData(runtimeBytes("nullempty"));
  // A null string and an empty one are different values and must not be merged on reading.
  EXPECT_EQ(nulls.playerName, std::nullopt);
  EXPECT_EQ(nulls.countryCode, "");
  EXPECT_EQ(nulls.CarsList, std::nullopt);
  EXPECT_EQ((*nulls.onlineAdsData)[0]->appName, std::nullopt);
  EXPECT_EQ((*nulls.onlineAdsData)[1]->appName, "");

  PlayerDataSerializeable unicode = ReadPlayerData(runtimeBytes("unicode"));
  EXPECT_EQ(unicode.playerName, "Арсений 😀");
  // The three bytes are the UTF-8 form of U+FFFD, the replacement character, which takes the place
  // of a surrogate without its partner.
  EXPECT_EQ((*unicode.onlineAdsData)[0]->bundleId, "com.example.lone\xef\xbf\xbdsurrogate");
}

}  // namespace
}  // namespace wv
