// The promo-link store ("/Promodata.Gd"): built from the scene defaults, kept
// aside and rebuilt when it cannot be read, read and written by the .NET
// runtime's own formatter, and the link view that marks links clicked.
#include <filesystem>
#include <fstream>

#include "PromoWorld.h"
#include "ads/PromoClickController.h"
#include "ads/PromoDataFile.h"
#include "analytics/AnalyticsService.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "math/Random.h"
#include "nrbf/NrbfReader.h"
#include "peer/NrbfPeer.h"
#include "profile/PlayerDataFile.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

// A link view with pictures for Ids 1 and 2.
const char* kLinkView = R"(, {"name": "Card", "components": [{"$type": "PromoClickController",
    "promoSpriteList": ["promo/rally_banner", "promo/tow_banner"], "promoImage": "@pic"}],
    "children": [{"name": "Picture", "id": "pic", "components": [{"$type": "Image"}]}]})";

// Gives an empty vector for a file that cannot be opened, the same as for an empty file.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends, before a following StartRun reads the file.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// "Id:clicked" for each link.
std::vector<std::string> Links(const PromoDataSrialized& data) {
  std::vector<std::string> out;
  for (const auto& l : data.PromoListList->items())
    out.push_back(l ? std::to_string(l->Id) + (l->isPromoClicked ? ":clicked" : ":new") : "null");
  return out;
}

using Names = std::vector<std::string>;

// Looks at the link store from both sides: the file on disk and the view in the scene. card() and
// picture() need a run started with kLinkView, because they dereference what they find.
class PromoLinks : public PromoWorld {
 protected:
  fs::path file() const { return fs::path(dataDir) / "Promodata.Gd"; }
  // Parses the file anew on each call, so a check sees what was saved and not the controller's
  // memory.
  PromoDataSrialized OnDisk() const { return ReadPromoData(Bytes(file())); }
  PromoClickController& card() const {
    return *SceneObject::Find("Card")->GetComponent<PromoClickController>();
  }
  // Goes through the card's children, which still finds the picture after the view has switched it
  // off.
  SceneObject* picture() const { return card().gameObject()->transform()->Find("Picture")->gameObject(); }
};

TEST_F(PromoLinks, AMissingFileIsBuiltFromTheDefaultsSavedAndReadNextTime) {
  StartRun();
  // The defaults hold Id 1 twice, so an Id does not identify a single link; other tests rely on
  // this.
  EXPECT_EQ(Links(OnDisk()), (Names{"1:new", "2:new", "1:new"}));
  EXPECT_EQ((*OnDisk().PromoListList)[1]->gameLink, "https://store.example/details?id=two");
  // The "Path" line is logged when an existing file is loaded, so it must be absent in this first
  // run and present in the second.
  EXPECT_FALSE(world.log().Contains("Path "));
  PromoDataController::Instance->MarkClicked(2);
  // The click has to be saved before EndRun, since the next run takes its state from the file.
  ASSERT_TRUE(PromoDataController::Instance->Save());
  EndRun();
  StartRun();
  EXPECT_TRUE(world.log().ContainsExact("Path " + dataDir + "/Promodata.Gd"));
  EXPECT_EQ(Links(PromoDataController::Instance->promoData), (Names{"1:new", "2:clicked", "1:new"}));
}

TEST_F(PromoLinks, AFileThatCannotBeReadIsKeptAsideAndRebuiltFromTheDefaults) {
  PromoDataSrialized empty;
  // An empty list is present in the file, unlike the "no link list" case below, where the list
  // itself is absent.
  empty.PromoListList.emplace();
  std::vector<uint8_t> valid = WritePromoData(empty);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The last two are well-formed files: one holds another class, the other a link store without
  // its list. Both count as unreadable, just like garbage.
  const Case cases[] = {
      {"garbage", {'n', 'o', 't', ' ', 'n', 'r', 'b', 'f'}},
      {"empty", {}},
      {"cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
      {"a profile", WritePlayerData(PlayerDataSerializeable{})},
      {"no link list", WritePromoData(PromoDataSrialized{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left, including its kept copy, so that exactly one kept file is
    // expected each time.
    for (const auto& e : fs::directory_iterator(dataDir)) fs::remove(e.path());
    Write(file(), c.bytes);
    StartRun();
    EXPECT_EQ(Links(PromoDataController::Instance->promoData), (Names{"1:new", "2:new", "1:new"}));
    EXPECT_EQ(Links(OnDisk()), (Names{"1:new", "2:new", "1:new"}));
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dataDir))
      if (e.path().filename().string().starts_with("Promodata.Gd.unreadable-")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    // The kept copy must hold the original bytes unchanged, even when there are none.
    EXPECT_EQ(Bytes(kept[0]), c.bytes);
    EXPECT_TRUE(world.log().Contains("it is kept as " + kept[0].string()));
    EndRun();
  }
}

TEST_F(PromoLinks, OneClickMarksEveryLinkWithItsIdSavesAndOpensIt) {
  // A fixed seed makes the random picks, and so the number of tries below, the same on each run.
  Random::InitState(11);
  StartRun(kLinkView);
  // Picks until the view shows Id 1 (listed twice, as links 1 and 3).
  for (int i = 0; i < 50 && (!card().promo || card().promo->Id != 1); ++i) card().refreshPromoData();
  ASSERT_TRUE(card().promo && card().promo->Id == 1);
  EXPECT_TRUE(picture()->activeSelf());
  // Ids count from 1 and the sprite list from 0, so Id 1 shows the first picture.
  EXPECT_EQ(picture()->GetComponent<Image>()->sprite.name(), "promo/rally_banner");
  card().PromoteGame();
  // Both links with Id 1 are marked by the one click, while a single address is opened.
  EXPECT_EQ(Links(OnDisk()), (Names{"1:clicked", "2:new", "1:clicked"}));
  EXPECT_EQ(Application::openedURLs(), (Names{"https://store.example/details?id=one"}));
  EXPECT_EQ(Events(), (Names{"PromoClicked {}"}));
  // Only Id 2 is left to show; once it is clicked too the picture goes.
  ASSERT_TRUE(card().promo);
  // The click has already made the view pick again, and clicked links are left out of the choice.
  EXPECT_EQ(card().promo->Id, 2);
  card().PromoteGame();
  EXPECT_EQ(Links(OnDisk()), (Names{"1:clicked", "2:clicked", "1:clicked"}));
  EXPECT_EQ(card().promo, nullptr);
  EXPECT_FALSE(picture()->activeSelf());
  card().PromoteGame();  // nothing shown: nothing happens
  EXPECT_EQ(Application::openedURLs().size(), 2u);
}

// With two pictures the usable Ids are 1 and 2. Id 0 would give index -1 and Id 3 index 2, both
// outside the list; a null link must be passed over as well.
TEST_F(PromoLinks, ALinkWithoutAPictureIsNotShown) {
  // Links of Ids 0 and 3 have no entry in a list of two pictures.
  PromoDataSrialized file;
  file.PromoListList.emplace();
  for (int id : {0, 3})
    file.PromoListList->Add(std::make_shared<PromoDataSerializeableScript>(
        PromoDataSerializeableScript{id, "https://store.example/details?id=x", false}));
  file.PromoListList->Add(nullptr);
  // The local variable hides the fixture's method of the same name, hence this->.
  Write(this->file(), WritePromoData(file));
  StartRun(kLinkView);
  // The pick is random, so it is repeated to give each unusable link a chance to come up.
  for (int i = 0; i < 20; ++i) {
    card().refreshPromoData();
    EXPECT_EQ(card().promo, nullptr);
    EXPECT_FALSE(picture()->activeSelf());
  }
}

TEST_F(PromoLinks, TheRuntimeReadsTheFileWeWriteAndWeReadTheFileItWrites) {
  testing::PeerCases cases;
  ASSERT_TRUE(cases.ok());
  // The runtime's file: links 1..4, link 2 clicked.
  fs::copy_file(cases.bin("promo"), file());
  StartRun();
  EXPECT_EQ(Links(PromoDataController::Instance->promoData), (Names{"1:new", "2:clicked", "3:new", "4:new"}));
  EXPECT_EQ((*PromoDataController::Instance->promoData.PromoListList)[3]->gameLink,
            "https://store.example/details?id=com.example.drift");
  // Changes one link in the runtime's own data, so the file written back mixes its values with
  // ours.
  PromoDataController::Instance->MarkClicked(4);
  ASSERT_TRUE(PromoDataController::Instance->Save());
  // What the runtime reads from our file is what we wrote.
  fs::path ours = cases.dir() / "ours-Promodata.Gd";
  // A copy is handed over, which leaves the store's own file where the controller expects it.
  fs::copy_file(file(), ours);
  ASSERT_TRUE(testing::PeerCases::ReportFiles({ours}));
  std::string report = testing::PeerCases::PeerReportOf(ours);
  // Both readers must see the same content in the same bytes. The two checks below pin actual
  // values, since equal reports alone would not show that the click was saved.
  EXPECT_EQ(report, testing::PeerReport::Of(ReadNrbf(Bytes(file()))));
  // Indexes count from 0: [3] is link 4, just clicked, and [2] is link 3, still new.
  EXPECT_NE(report.find("$.PromoListList[3].isPromoClicked bool 1"), std::string::npos) << report;
  EXPECT_NE(report.find("$.PromoListList[2].isPromoClicked bool 0"), std::string::npos) << report;
}

}  // namespace
}  // namespace wv::test
