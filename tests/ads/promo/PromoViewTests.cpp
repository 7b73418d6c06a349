// The promotion views: the rotating promo button and the cross-promotion
// popup, with online apps cached and with only the built-in list.
#include <filesystem>
#include <fstream>
#include <set>

#include "PromoWorld.h"
#include "ads/CrossPromotion.h"
#include "ads/PromoButton.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "math/Random.h"
#include "ui/Text.h"

namespace wv::test {
namespace {

using Names = std::vector<std::string>;

// Builds one scene object as JSON text. It starts with a comma because it is appended to the
// scene's object list, so several can be joined. The name also forms the ids: "Icons" gives the
// references "@Icons" and "@IconsIcon", which must be unique in the scene.
std::string ButtonObject(const char* name, bool banner) {
  return std::string(R"(, {"name": ")") + name + R"(", "components": [{"$type": "Button"},
      {"$type": "PromoButton", "myIconImage": "@)" + name + R"(Icon", "button": "@)" + name + R"(", "RectangleIcon": )" +
         (banner ? "true" : "false") + R"(}], "id": ")" + name + R"(",
      "children": [{"name": "Icon", "id": ")" + name + R"(Icon", "components": [{"$type": "Image"}]}]})";
}

// The popup starts inactive, so a test decides when it is enabled and fills its fields.
const char* kPopup = R"(, {"name": "Popup", "active": false, "components": [{"$type": "CrossPromotion",
    "myIconImage": "@popIcon", "rectangleImage": "@popBanner", "gameName": "@popName", "punchLine": "@popPitch",
    "rating": "@popRating"}], "children": [
      {"name": "Icon", "id": "popIcon", "components": [{"$type": "Image"}]},
      {"name": "Banner", "id": "popBanner", "components": [{"$type": "Image"}]},
      {"name": "Name", "id": "popName", "components": [{"$type": "Text"}]},
      {"name": "Pitch", "id": "popPitch", "components": [{"$type": "Text"}]},
      {"name": "Rating", "id": "popRating", "components": [{"$type": "Text"}]}]})";

class PromoViews : public PromoWorld {
 protected:
  PromoButton& button(const char* name) const { return *SceneObject::Find(name)->GetComponent<PromoButton>(); }
  Image& icon(const char* name) const { return *button(name).myIconImage; }
  // What a button shows over `rounds` picks.
  std::set<std::string> Pictures(const char* name, int rounds) {
    std::set<std::string> seen;
    for (int i = 0; i < rounds; ++i) {
      button(name).Setup();
      seen.insert(icon(name).enabled() ? icon(name).sprite.name() : "(hidden)");
    }
    return seen;
  }
  // Call it before StartRun. The version is the same each time, so a second call on the same data
  // folder would not replace the stored list.
  void Online(const Names& ids) {
    ServeFeed(Feed(R"("1")", ids, server.address()));
    for (const auto& id : ids) ServePictures(id);
  }
};

TEST_F(PromoViews, TheButtonShowsTheBuiltInAppsThatHaveThePictureWantedUntilOnlineAppsAreCached) {
  // Seeded so that 40 picks cover both apps in the same way on each run.
  Random::InitState(5);
  StartRun(ButtonObject("Icons", false) + ButtonObject("Banners", true));
  EXPECT_EQ(Pictures("Icons", 40), (std::set<std::string>{"promo/rally_icon", "promo/tow_icon"}));
  // Only the first built-in app has a banner.
  EXPECT_EQ(Pictures("Banners", 40), (std::set<std::string>{"promo/rally_banner"}));
  EXPECT_EQ(button("Banners").bundleID, "com.maker.rally");
  button("Banners").button->Press();
  EXPECT_EQ(Application::openedURLs(), (Names{"https://store.example/details?id=com.maker.rally"}));

  EndRun();
  // Set up between the runs: once online apps are cached, the built-in ones must no longer appear
  // in either button.
  Online({"com.maker.one", "com.maker.two"});
  StartRun(ButtonObject("Icons", false) + ButtonObject("Banners", true));
  // A cached sprite is named after its file without ".png", so the suffix shows which of the two
  // pictures was loaded.
  EXPECT_EQ(Pictures("Icons", 40), (std::set<std::string>{"com.maker.oneicon", "com.maker.twoicon"}));
  EXPECT_EQ(Pictures("Banners", 40), (std::set<std::string>{"com.maker.onerectangle", "com.maker.tworectangle"}));
  EXPECT_EQ(icon("Banners").sprite->texture->width(), 96);
}

// The clock runs at 60 steps a second, so 288 steps are 4.8 s and 300 are 5 s. The app is renamed
// after each pick, and the button's bundleID follows only when it picks again.
TEST_F(PromoViews, TheButtonPicksAgainEveryFiveSecondsAndTwoSecondsAfterAClick) {
  Settings::Set("promo.feedAddress", Value(""));  // no feed: the run starts in one frame, the clock is the test's
  StartRun(ButtonObject("Icons", false));
  promo().adsList.resize(1);  // one app, whose id the test changes to see when the button picks again
  PromoButton& b = button("Icons");
  auto renameTo = [&](const char* id) { promo().adsList[0].BundleId = id; };
  renameTo("com.maker.a");
  b.gameObject()->SetActive(false);
  b.gameObject()->SetActive(true);  // enabled again: a pick 0.1 s later
  // Three steps are 0.05 s, before the pick that is due 0.1 s after enabling; five more make 0.13
  // s, just past it.
  world.Step(3);
  EXPECT_NE(b.bundleID, "com.maker.a");
  world.Step(5);
  EXPECT_EQ(b.bundleID, "com.maker.a");
  renameTo("com.maker.b");
  world.Step(288);  // 4.8 s after the pick
  EXPECT_EQ(b.bundleID, "com.maker.a");
  world.Step(12);
  EXPECT_EQ(b.bundleID, "com.maker.b");
  b.button->Press();
  EXPECT_EQ(Application::openedURLs(), (Names{"https://store.example/details?id=com.maker.b"}));
  renameTo("com.maker.c");
  // The checks at 110 and 122 steps, 1.83 s and 2.03 s, enclose the pick due two seconds after the
  // click.
  world.Step(110);  // 1.83 s after the click
  EXPECT_EQ(b.bundleID, "com.maker.b");
  world.Step(12);
  EXPECT_EQ(b.bundleID, "com.maker.c");
  // The 5 s rhythm starts again from that pick: nothing is left over from before the click.
  renameTo("com.maker.d");
  // A timer left from before the click would fire about 298 steps after it. This wait ends 410
  // steps after the click, so such a pick would already have shown com.maker.d.
  world.Step(288);
  EXPECT_EQ(b.bundleID, "com.maker.c");
  world.Step(12);
  EXPECT_EQ(b.bundleID, "com.maker.d");
}

TEST_F(PromoViews, WithNothingToShowTheButtonHidesItsPictureAndAClickOpensNothing) {
  StartRun(ButtonObject("Banners", true));
  // Emptied after StartRun, because starting the run fills the list.
  promo().adsList.resize(0);
  button("Banners").Setup();
  EXPECT_FALSE(icon("Banners").enabled());
  EXPECT_EQ(button("Banners").bundleID, "");
  // Called directly, so the click handler itself has to cope with an empty bundleID.
  button("Banners").OnButtonClick();
  EXPECT_TRUE(Application::openedURLs().empty());
}

TEST_F(PromoViews, ACachedPictureTooLargeForItsLoaderIsNotShown) {
  Online({"com.maker.one"});
  StartRun(ButtonObject("Icons", false));
  // Confirms that the app was cached and listed normally before its file is swapped.
  ASSERT_EQ(Shown(), (Names{"com.maker.one"}));
  std::string big = Png(300, 300);
  // Replaces the cached icon after the run has accepted it. At 300x300 it is over the 256x256
  // limit, so the loader must check the size again when it reads from disk.
  std::ofstream(dataDir + "/com.maker.oneicon.png", std::ios::binary | std::ios::trunc) << big;
  EXPECT_EQ(promo().LoadIconSpriteFromFile("com.maker.one"), nullptr);
  button("Icons").Setup();
  // The app is still in the list and can be picked; without a loadable icon the image is switched
  // off.
  EXPECT_FALSE(icon("Icons").enabled());
  EXPECT_NE(promo().LoadRectangleSpriteFromFile("com.maker.one"), nullptr);
}

TEST_F(PromoViews, ThePopupShowsOneAppAndInstallingOpensItsStorePageAndClosesIt) {
  Online({"com.maker.one"});
  StartRun(kPopup);
  SceneObject* popup = FindRoot("Popup");
  // Captures the popup pointer by reference, so after the reassignment below it reads from the
  // second run's popup.
  auto text = [&](const char* child) {
    return popup->transform()->Find(child)->gameObject()->GetComponent<Text>()->text;
  };
  popup->SetActive(true);
  EXPECT_EQ(text("Name"), "App com.maker.one");
  EXPECT_EQ(text("Pitch"), "Try com.maker.one");
  EXPECT_EQ(text("Rating"), "4.5");
  EXPECT_EQ(popup->GetComponent<CrossPromotion>()->rectangleImage->sprite.name(), "com.maker.onerectangle");
  popup->GetComponent<CrossPromotion>()->OnInstallClick();
  EXPECT_EQ(Application::openedURLs(), (Names{"https://store.example/details?id=com.maker.one"}));
  // The popup is gone after one more step, so the test advances the world before looking for it.
  world.Step(1);
  EXPECT_EQ(FindRoot("Popup"), nullptr);

  // The built-in list when nothing is cached: its second app has no banner.
  EndRun();
  // Both sources of online apps are removed: the saved list with its pictures here, and the feed
  // by the 404 below.
  for (const auto& e : std::filesystem::directory_iterator(dataDir)) std::filesystem::remove(e.path());
  server.On("GET", "/feed", HttpStandIn::Reply{404, ""});
  StartRun(kPopup);
  popup = FindRoot("Popup");
  Random::InitState(2);
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    // Each enabling picks an app again, so switching the popup on and off goes through the list.
    popup->SetActive(true);
    names.insert(text("Name"));
    auto* cross = popup->GetComponent<CrossPromotion>();
    // Unlike the banner button, the popup also offers an app without a banner: for "Tow" it hides
    // that image and still shows the name.
    EXPECT_EQ(cross->rectangleImage->enabled(), text("Name") == "Rally");
    popup->SetActive(false);
  }
  EXPECT_EQ(names, (std::set<std::string>{"Rally", "Tow"}));
}

}  // namespace
}  // namespace wv::test
