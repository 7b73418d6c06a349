// The menu scene's promotions: MORE_GAMES's list of promoted apps, the main
// panel's featured link, the banner kept off the menus, the free-gold video's
// analytics position, and the long-lived reporter and promotion stores that
// the scene holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "ads/MobileAdsNetwork.h"
#include "ads/PromoController.h"
#include "ads/PromoDataController.h"
#include "ads/PromoDataFile.h"
#include "core/Application.h"
#include "render/Texture.h"

namespace wv::test {
namespace {

using Names = std::vector<std::string>;
const std::string kDialogs = "Canvas/Dialogs/", kMore = "Canvas/Dialogs/MoreGames/Box/";

class Promotions : public MenuScene {
 protected:
  // `count` online apps "com.feed.appN" with both pictures cached, listed by the controller.
  void CacheOnlineApps(int count) {
    // Four bytes for each pixel: 8 * 8 * 4 = 256 bytes, all 200. The content does not matter, as
    // long as the file is a real picture.
    std::vector<uint8_t> png = EncodePng(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
    // onlineAdsData is optional. emplace gives it a new, empty list, which must exist before the
    // loop adds to it and which drops apps from an earlier call.
    profile().onlineAdsData.emplace();
    for (int i = 1; i <= count; ++i) {
      auto app = std::make_shared<AppsListAndroid>();
      app->bundleId = "com.feed.app" + std::to_string(i);
      app->appName = "Feed App " + std::to_string(i);
      app->punchLine = "Pitch " + std::to_string(i);
      app->rating = "4." + std::to_string(i);
      profile().onlineAdsData->Add(app);
      // The file name is the bundle id, the suffix and ".png" run together, such as
      // com.feed.app2icon.png. The stream is a temporary, so the file is closed and complete when
      // the statement ends.
      for (const char* suffix : {"icon", "rectangle"})
        std::ofstream(Application::persistentDataPath() + "/" + *app->bundleId + suffix + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Comes last, when the apps are in the profile and their pictures are on disk.
    PromoController::instance->FilterOnlineData();
  }
  // The names of the rows MORE_GAMES shows.
  Names Rows() {
    Names rows;
    // A page has five rows. Rows that are hidden on a shorter page are skipped, so the result has
    // as many names as there are apps on the page.
    for (int i = 1; i <= 5; ++i) {
      std::string row = kMore + "App" + std::to_string(i);
      if (Shown(row)) rows.push_back(TextOf(row + "/Name"));
    }
    return rows;
  }
  bool BannerOnScreen() {
    MobileAdsNetwork* n = MobileAdsNetwork::instance;
    // Without a network, a banner view or a banner object the answer is false, so "not on screen"
    // also covers a banner that was never made. A test that relies on the banner being hidden has
    // to check first that it exists.
    SceneObject* b = n && n->bannerView ? n->bannerView->bannerObject() : nullptr;
    return b && b->activeInHierarchy();
  }
};

TEST_F(Promotions, MoreGamesListsTheCachedAppsFiveToAPageAndOpensTheirStorePages) {
  // Nothing cached yet: the built-in apps.
  Click("Canvas/Panels/MainMenu/MoreGames");
  EXPECT_EQ(Rows(), (Names{"Scrapyard Rally", "Tow Force", "Monster Bash", "Drift Kings"}));
  EXPECT_FALSE(Shown(kMore + "Next"));
  Click(kMore + "Close");

  CacheOnlineApps(7);
  Click("Canvas/Panels/MainMenu/MoreGames");
  EXPECT_EQ(Rows(), (Names{"Feed App 1", "Feed App 2", "Feed App 3", "Feed App 4", "Feed App 5"}));
  EXPECT_EQ(TextOf(kMore + "App2/PunchLine"), "Pitch 2");
  EXPECT_EQ(TextOf(kMore + "App2/Rating"), "4.2");
  EXPECT_EQ(SpriteOf(kMore + "App2/Icon"), "com.feed.app2icon");
  // Seven apps at five to a page make two pages, with 6 and 7 on the second.
  EXPECT_EQ(TextOf(kMore + "Page"), "1 / 2");
  EXPECT_FALSE(Shown(kMore + "Previous"));
  Click(kMore + "Next");
  EXPECT_EQ(Rows(), (Names{"Feed App 6", "Feed App 7"}));
  EXPECT_EQ(TextOf(kMore + "Page"), "2 / 2");
  EXPECT_FALSE(Shown(kMore + "Next"));
  // App2 is the second row of the page, not the second app: on page two that is 5 + 2, so app 7.
  Click(kMore + "App2/Get");
  EXPECT_EQ(Application::openedURLs(), (Names{"https://store.example/details?id=com.feed.app7"}));
  Click(kMore + "Previous");
  EXPECT_EQ(Rows().front(), "Feed App 1");
  // The featured app comes from the same list; installing it closes the card for this visit.
  std::string featured = TextOf(kMore + "Featured/Name");
  // rfind with position 0 is a starts-with check. The test does not fix which of the apps is
  // featured.
  EXPECT_EQ(featured.rfind("Feed App ", 0), 0u);
  Click(kMore + "Featured/Install");
  // "Feed App " is nine characters long, so substr(9) leaves the number: "Feed App 3" gives "3"
  // and the address must end in com.feed.app3.
  EXPECT_EQ(Application::openedURLs().back(),
            "https://store.example/details?id=com.feed.app" + featured.substr(9));
  // The card is given one frame to go, and then must be gone from the scene, not just hidden.
  world.Step(1);
  EXPECT_EQ(Object(kMore + "Featured"), nullptr);
}

TEST_F(Promotions, TheBannerStaysOffTheMenusAfterMoreGamesClosesAndAfterTheArena) {
  FillAdverts(true);
  // The test framework has already run SetUp once before this body. It is run again so that the
  // scene starts with the adverts filled in on the line above.
  MenuScene::SetUp();
  Wait(1.0f);
  ASSERT_TRUE(MobileAdsNetwork::instance && MobileAdsNetwork::instance->bannerView);
  // The banner must be loaded before its absence means anything; otherwise the checks below would
  // pass simply because there was nothing to show.
  ASSERT_TRUE(MobileAdsNetwork::instance->bannerView->isLoaded());
  EXPECT_FALSE(BannerOnScreen());
  Click("Canvas/Panels/MainMenu/MoreGames");
  Click(kMore + "Close");
  Wait(0.5f);
  EXPECT_FALSE(BannerOnScreen());

  // Gameplay shows it; the back key home hides it again.
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("WhirlPoolDerby", &err)) << err;
  world.Step(2);
  AdsManager::instance->RequestBanner();
  world.Step(2);
  // This is also the proof that BannerOnScreen can return true, which gives the false results
  // before and after it their weight.
  EXPECT_TRUE(BannerOnScreen());
  Back();
  ASSERT_TRUE(ActiveScene("UIScene"));
  world.Step(2);
  EXPECT_FALSE(BannerOnScreen());
}

TEST_F(Promotions, TheMainMenusFreeGoldVideoReportsTheMainMenu) {
  FillAdverts(true);
  MenuScene::SetUp();
  Wait(0.8f);
  Click("Canvas/Panels/MainMenu/FreeGold");
  Click(kDialogs + "FreeGold/Box/Watch");
  // The parameter's key is spelled "Positon" in the event, and the comparison is literal.
  EXPECT_EQ(Events().back(), R"(ShowRewardedAdd {"Positon":"MainMenu"})");
  // A video watched for gold must not be taken for one that unlocks a level.
  EXPECT_FALSE(AdsManager::isUnLockLevel);
}

TEST_F(Promotions, TheFeaturedGameOpensTheMenusLinkMarksItClickedAndReportsIt) {
  EXPECT_EQ(SpriteOf("Canvas/Panels/MainMenu/Featured/Picture"), "promo/monster_banner");
  Click("Canvas/Panels/MainMenu/Featured");
  EXPECT_EQ(Application::openedURLs(),
            (Names{"https://play.google.com/store/apps/details?id=com.wreckvale.monsterbash"}));
  EXPECT_EQ(Events().back(), "PromoClicked {}");
  // Reads the store's file back from disk, so the click must have been saved and not just marked
  // in memory.
  std::ifstream in(PromoDataController::Instance->SavePath(), std::ios::binary);
  PromoDataSrialized saved = ReadPromoData(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
  Names clicked;
  for (const auto& link : saved.PromoListList->items()) clicked.push_back(link->isPromoClicked ? "clicked" : "new");
  // Of the four links, just the third, the one featured on the panel, is marked.
  EXPECT_EQ(clicked, (Names{"new", "new", "clicked", "new"}));
}

TEST_F(Promotions, OneReporterAndOneOfEachPromotionStoreLiveThroughEveryReturnToTheMenu) {
  AnalyticsReporter* reporter = AnalyticsReporter::instance;
  PromoController* promo = PromoController::instance;
  PromoDataController* links = PromoDataController::Instance;
  // Asserted first, because the comparisons after the loop would also hold between null pointers.
  ASSERT_TRUE(reporter && promo && links);
  for (int i = 0; i < 3; ++i) {
    Reenter();
    world.Step(1);
  }
  EXPECT_EQ(AnalyticsReporter::instance, reporter);
  EXPECT_EQ(PromoController::instance, promo);
  EXPECT_EQ(PromoDataController::Instance, links);
  // An unchanged instance pointer does not rule out a second copy in the scene, so the objects
  // carrying each component are counted as well. Each comparison adds 0 or 1.
  int reporters = 0, promos = 0, stores = 0;
  world.engine().ForEachObject(
      [&](SceneObject* o) {
        reporters += o->GetComponent<AnalyticsReporter>() != nullptr;
        promos += o->GetComponent<PromoController>() != nullptr;
        stores += o->GetComponent<PromoDataController>() != nullptr;
      },
      true);
  EXPECT_EQ(reporters, 1);
  EXPECT_EQ(promos, 1);
  EXPECT_EQ(stores, 1);
  // The featured link still works on the scene entered last.
  Click("Canvas/Panels/MainMenu/Featured");
  // One click, one address: a second listener left over from an earlier entry would open another.
  EXPECT_EQ(Application::openedURLs().size(), 1u);
}

}  // namespace
}  // namespace wv::test
