// The promo-link file against the runtime's own BinaryFormatter, both ways.

#include <gtest/gtest.h>

#include "ads/PromoDataFile.h"
#include "nrbf/NrbfReader.h"
#include "nrbf/NrbfWriter.h"
#include "peer/NrbfPeer.h"

namespace wv {
namespace {

using testing::PeerCases;
using testing::PeerReport;
using testing::ReadBytes;

// Names of the peer's sample files. Each has a binary file and an expected report, and the loops
// below use the same name for both.
const char* const kCases[] = {"promo", "promoedge", "promonull"};

// Each sample is checked in four steps: our reader's view of the file matches the peer's report,
// the graph rebuilt from the record matches it too, the written bytes equal the original, and the
// peer reads our file back with the same report. Comparing reports as well as bytes shows whether
// a mismatch comes from reading or from writing.
TEST(PromoDataInterop, FilesReadAndWriteBothWaysWithTheRuntimesValuesAndBytes) {
  PeerCases cases;
  ASSERT_TRUE(cases.ok());
  std::vector<std::filesystem::path> ours;
  for (const char* name : kCases) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadBytes(cases.bin(name));
    PromoDataSrialized record = ReadPromoData(bytes);
    EXPECT_EQ(PeerReport::Of(ReadNrbf(bytes)), cases.report(name));
    EXPECT_EQ(PeerReport::Of(NrbfFromRecord(record)), cases.report(name));
    std::vector<uint8_t> written = WritePromoData(record);
    EXPECT_EQ(written, bytes);
    ours.push_back(cases.dir() / (std::string("ours-") + name + ".bin"));
    testing::WriteBytes(ours.back(), written);
  }
  // The peer is run once over the whole list after the loop, instead of once per file. It has to
  // succeed before PeerReportOf is used, hence the ASSERT.
  ASSERT_TRUE(PeerCases::ReportFiles(ours));
  // ours was filled in the order of kCases, so index i names the same sample in both.
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(PeerCases::PeerReportOf(ours[i]), cases.report(kCases[i])) << kCases[i];
}

TEST(PromoDataInterop, LinksHoldTheirValues) {
  PeerCases cases;
  ASSERT_TRUE(cases.ok());
  PromoDataSrialized promo = ReadPromoData(ReadBytes(cases.bin("promo")));
  ASSERT_EQ(promo.PromoListList->size(), 4u);
  EXPECT_EQ((*promo.PromoListList)[1]->Id, 2);
  EXPECT_EQ((*promo.PromoListList)[1]->gameLink, "https://store.example/details?id=com.example.tow");
  EXPECT_TRUE((*promo.PromoListList)[1]->isPromoClicked);
  EXPECT_FALSE((*promo.PromoListList)[2]->isPromoClicked);

  PromoDataSrialized edge = ReadPromoData(ReadBytes(cases.bin("promoedge")));
  ASSERT_EQ(edge.PromoListList->size(), 3u);
  // Capacity is checked apart from the size: three entries in a list with room for six. A reader
  // that rebuilt the list from its entries alone could lose the difference.
  EXPECT_EQ(edge.PromoListList->Capacity(), 6);
  EXPECT_EQ((*edge.PromoListList)[0]->gameLink, "");
  // A null entry keeps its place in the list, so the entry after it is still at index 2.
  EXPECT_EQ((*edge.PromoListList)[1], nullptr);
  // A null string must stay distinct from the empty one at index 0.
  EXPECT_EQ((*edge.PromoListList)[2]->gameLink, std::nullopt);

  // A null list reads as no list at all, not as an empty one.
  EXPECT_EQ(ReadPromoData(ReadBytes(cases.bin("promonull"))).PromoListList, std::nullopt);

  PromoDataSrialized built;
  built.PromoListList.emplace();
  built.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
      PromoDataSerializeableScript{1, "https://store.example/details?id=com.example.scrap", false}));
  built.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
      PromoDataSerializeableScript{2, "https://store.example/details?id=com.example.tow", true}));
  built.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
      PromoDataSerializeableScript{3, "https://store.example/details?id=com.example.bash", false}));
  built.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
      PromoDataSerializeableScript{4, "https://store.example/details?id=com.example.drift", false}));
  // Here the record is built through Add instead of being read, so the byte match cannot come from
  // state that the reader carried over from the file.
  EXPECT_EQ(WritePromoData(built), ReadBytes(cases.bin("promo")));
}

}  // namespace
}  // namespace wv
