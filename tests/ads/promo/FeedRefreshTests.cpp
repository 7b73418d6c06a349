// The promotion feed against a local HTTP stand-in: versions, the stored
// list, the picture cache and its retries, and the outside input that must
// change nothing or be dropped.
#include <filesystem>
#include <fstream>

#include "PromoWorld.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "profile/PlayerDataFile.h"
#include "render/Texture.h"

namespace wv::test {
namespace {

namespace fs = std::filesystem;

// A null entry reads as "(null)" and an entry without a bundleId as "", so a comparison tells the
// two apart. A profile without a list gives an empty result.
std::vector<std::string> Ids(const PlayerDataSerializeable& p) {
  std::vector<std::string> ids;
  if (p.onlineAdsData)
    for (const auto& app : p.onlineAdsData->items()) ids.push_back(app ? app->bundleId.value_or("") : "(null)");
  return ids;
}

// Reads the whole file unformatted. A file that cannot be opened gives an empty vector, not an
// error.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using Names = std::vector<std::string>;

TEST_F(PromoWorld, ANewVersionReplacesTheStoredListSavesItAndCachesBothPictures) {
  // The first argument of Feed is raw JSON for the Version value, so the inner quotes make it the
  // string "7" and not a number.
  ServeFeed(Feed(R"("7")", {"com.maker.one", "com.maker.two"}, server.address()));
  ServePictures("com.maker.one", 64, 96);
  ServePictures("com.maker.two", 32, 48);
  StartRun();
  EXPECT_EQ(profile().lastPromoVersion, 7);
  // Read back from disk, so the checks below cover what was saved and not just the profile in
  // memory.
  PlayerDataSerializeable saved = Saved();
  EXPECT_EQ(saved.lastPromoVersion, 7);
  // An assertion, because the next line dereferences the list and its first entry.
  ASSERT_EQ(Ids(saved), (Names{"com.maker.one", "com.maker.two"}));
  const AppsListAndroid& one = *(*saved.onlineAdsData)[0];
  EXPECT_EQ(one.appName, "App com.maker.one");
  EXPECT_EQ(one.iconUrl, server.address() + "/pictures/com.maker.one-icon.png");
  EXPECT_EQ(one.punchLine, "Try com.maker.one");
  EXPECT_EQ(one.rating, "4.5");
  // Each app gives two files, named by its bundleId followed by "icon.png" or "rectangle.png",
  // with no separator between them.
  EXPECT_EQ(DataFiles(), (Names{"GameState.Gd", "Promodata.Gd", "com.maker.oneicon.png",
                                "com.maker.onerectangle.png", "com.maker.twoicon.png", "com.maker.tworectangle.png"}));
  auto banner = Texture::FromFile(dataDir + "/com.maker.tworectangle.png");
  ASSERT_TRUE(banner);
  // ServePictures was given 32 and 48 for this app; the second number is the banner's width.
  EXPECT_EQ(banner->width(), 48);
  EXPECT_EQ(Shown(), (Names{"com.maker.one", "com.maker.two"}));
  EXPECT_TRUE(world.log().ContainsExact("Online Data List2"));

  // The next version replaces the list; apps it no longer has are no longer shown.
  EndRun();
  // The new feed and its pictures are set up between the two runs, so that the refresh in StartRun
  // finds them.
  ServeFeed(Feed(R"("8")", {"com.maker.three"}, server.address()));
  ServePictures("com.maker.three");
  StartRun();
  EXPECT_EQ(Ids(Saved()), (Names{"com.maker.three"}));
  EXPECT_EQ(Saved().lastPromoVersion, 8);
  EXPECT_EQ(Shown(), (Names{"com.maker.three"}));
}

// An icon alone is not enough to show an app, but it stays cached. That lets the next run fetch
// just the banner that failed.
TEST_F(PromoWorld, AnAppShowsOnlyWithBothPicturesAndAFailedDownloadIsRetriedNextRun) {
  ServeFeed(Feed(R"("3")", {"com.maker.one", "com.maker.two"}, server.address()));
  ServePictures("com.maker.one");
  server.On("GET", "/pictures/com.maker.two-icon.png", HttpStandIn::Reply{200, Png(16, 16), "image/png"});
  server.On("GET", "/pictures/com.maker.two-banner.png", HttpStandIn::Reply{503, "busy", "text/plain"});
  StartRun();
  EXPECT_EQ(Shown(), (Names{"com.maker.one"}));
  EXPECT_TRUE(fs::exists(dataDir + "/com.maker.twoicon.png"));
  EXPECT_FALSE(fs::exists(dataDir + "/com.maker.tworectangle.png"));

  // The same version with another list: the stored list stays, and only its missing picture is fetched.
  EndRun();
  // Counted before the second run, so that the difference is that run's requests alone.
  size_t before = PictureRequests();
  // " 3 " reads as 3 once the spaces are trimmed. That equals the stored version, so
  // com.maker.other must not replace the list.
  ServeFeed(Feed(R"(" 3 ")", {"com.maker.other"}, server.address()));
  ServePictures("com.maker.two");
  StartRun();
  EXPECT_EQ(Ids(profile()), (Names{"com.maker.one", "com.maker.two"}));
  // Three of the four pictures are already on disk, which leaves one request: the banner that was
  // answered with 503.
  EXPECT_EQ(PictureRequests(), before + 1);
  EXPECT_EQ(server.received().back().path, "/pictures/com.maker.two-banner.png");
  EXPECT_EQ(Shown(), (Names{"com.maker.one", "com.maker.two"}));
}

// The first run stores version 2 with one app. Each case then runs against that same state, which
// must stay the same down to the bytes of the save file.
TEST_F(PromoWorld, AFeedThatCannotBeUsedChangesNothingAndFetchesNoPictures) {
  ServeFeed(Feed(R"("2")", {"com.maker.kept"}, server.address()));
  ServePictures("com.maker.kept");
  StartRun();
  ASSERT_EQ(Shown(), (Names{"com.maker.kept"}));
  // Bytes and not parsed fields, so that any change in the saved content shows.
  std::vector<uint8_t> saved = Bytes(dataDir + "/GameState.Gd");
  size_t pictures = PictureRequests();

  const std::string a = server.address();
  struct Case {
    const char* what;
    std::string body;
    int status = 200;
  };
  // Most bodies carry a version that differs from the stored 2, so accepting one would show up as
  // a change. "2147483648" is one more than the largest int32. The last body is usable in itself
  // and is refused for its status 500.
  const Case cases[] = {
      {"not JSON", "<html>moved</html>"},
      {"not an object", "[1, 2, 3]"},
      {"no list, a new version", R"({"Version": "9"})"},
      {"the list is not a list", R"({"Version": "9", "AppsListAndroid": {"bundleId": "com.maker.x"}})"},
      {"a version that is no number", Feed(R"("abc")", {"com.maker.new"}, a)},
      {"a version with a fraction", Feed(R"("9.5")", {"com.maker.new"}, a)},
      {"a version beyond int32", Feed(R"("2147483648")", {"com.maker.new"}, a)},
      {"no version", R"({"AppsListAndroid": []})"},
      {"an HTTP error", Feed(R"("9")", {"com.maker.new"}, a), 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndRun();
    server.On("GET", "/feed", HttpStandIn::Reply{c.status, c.body});
    // The pictures of the new app are on offer, so a wrongly accepted feed would be able to fetch
    // them and fail the checks below.
    ServePictures("com.maker.new");
    StartRun();
    EXPECT_EQ(profile().lastPromoVersion, 2);
    EXPECT_EQ(Ids(profile()), (Names{"com.maker.kept"}));
    EXPECT_EQ(Bytes(dataDir + "/GameState.Gd"), saved);
    // Compared with the count after the first run: the kept app is fully cached, so no case has a
    // reason to ask for a picture.
    EXPECT_EQ(PictureRequests(), pictures);
    EXPECT_EQ(Shown(), (Names{"com.maker.kept"}));  // the cache of earlier runs still shows
  }
  // Nothing listening: the same.
  EndRun();
  Settings::Set("promo.feedAddress", Value(HttpStandIn::ClosedAddress() + "/feed"));
  StartRun();
  EXPECT_EQ(Ids(profile()), (Names{"com.maker.kept"}));
  EXPECT_EQ(Shown(), (Names{"com.maker.kept"}));
}

// A bundleId becomes part of a file name in the cache, so its characters decide where a picture is
// written. The test checks both ways in: the feed and the save file.
TEST_F(PromoWorld, HostileBundleIdsWriteNothingOutsideTheDataFolder) {
  // Path separators of both kinds, a space, percent signs, an empty id and one of 201 characters;
  // each must be dropped.
  const Names hostile = {"../escape", "/abs/path", "a/b", "with space", "%2e%2e", "x\\y", "", std::string(201, 'a')};
  // Dots alone are allowed: with the cache suffix the name stays in the folder ("..icon.png").
  const Names accepted = {"..", "ok.app_1-x"};
  Names ids = hostile;
  ids.insert(ids.end(), accepted.begin(), accepted.end());
  ServeFeed(Feed(R"("4")", ids, server.address()));
  for (const std::string& id : ids) ServePictures(id);
  StartRun();
  EXPECT_EQ(Ids(Saved()), accepted);
  // One log line for each refused id, so none disappears silently.
  EXPECT_EQ(world.log().Count("Promotion feed entry dropped"), hostile.size());
  // Two accepted ids with an icon and a banner each make four requests; the refused ids cause
  // none, although their pictures are served too.
  EXPECT_EQ(PictureRequests(), 4u);
  EXPECT_EQ(Shown(), accepted);

  // An entry that reached the save file some other way (an older build, an edited file) is skipped too.
  EndRun();
  // Starts from the real save file, so that the planted entry is the one difference from a normal
  // profile.
  PlayerDataSerializeable edited = Saved();
  auto planted = std::make_shared<AppsListAndroid>();
  planted->bundleId = "../planted";
  planted->iconUrl = server.address() + "/pictures/planted-icon.png";
  planted->rectangleUrl = server.address() + "/pictures/planted-banner.png";
  edited.onlineAdsData->Add(planted);
  std::vector<uint8_t> bytes = WritePlayerData(edited);
  std::ofstream(dataDir + "/GameState.Gd", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ServePictures("planted");
  StartRun();
  // Loading keeps the planted entry in the profile. The id is checked again when the list is used,
  // which is why it is logged but neither fetched nor shown.
  EXPECT_EQ(Ids(profile()), (Names{"..", "ok.app_1-x", "../planted"}));
  EXPECT_TRUE(world.log().Contains("Promotion entry skipped: bundleId \"../planted\""));
  // Still the four requests of the first run: the accepted pictures come from the cache and the
  // planted ones are not asked for.
  EXPECT_EQ(PictureRequests(), 4u);
  EXPECT_EQ(Shown(), accepted);

  // A picture written through "../" would appear here, beside the "data" folder.
  std::vector<std::string> outside;
  for (const auto& e : fs::directory_iterator(world.dataDir())) outside.push_back(e.path().filename().string());
  EXPECT_EQ(outside, (Names{"data"}));
  for (const std::string& name : DataFiles()) {
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    // Pictures must then start with an accepted id, as "..icon.png" does; other files pass.
    bool picture = name.size() > 4 && name.substr(name.size() - 4) == ".png";
    EXPECT_TRUE(!picture || name.rfind("ok.app_1-x", 0) == 0 || name.rfind("..", 0) == 0) << name;
  }
}

TEST_F(PromoWorld, APictureLargerThanItsLoaderOrNotAPictureIsNotCached) {
  struct Case {
    const char* id;
    std::string icon, banner;
    bool iconCached, bannerCached;
  };
  // The limits are inclusive: 256x256 for an icon and 960x640 for a banner, with one pixel more on
  // either side refused. Each picture is judged by itself, so a wide icon does not stop its banner
  // from being cached.
  const Case cases[] = {
      {"com.maker.fits", Png(256, 256), Png(960, 640), true, true},
      {"com.maker.wideicon", Png(257, 256), Png(96, 64), false, true},
      {"com.maker.tallicon", Png(64, 257), Png(96, 64), false, true},
      {"com.maker.widebanner", Png(64, 64), Png(961, 640), true, false},
      {"com.maker.tallbanner", Png(64, 64), Png(960, 641), true, false},
      {"com.maker.text", "<html>not found</html>", "", false, false},
      {"com.maker.cut", Png(64, 64).substr(0, 40), "GIF8", false, false},
  };
  Names ids;
  for (const Case& c : cases) {
    ids.push_back(c.id);
    // Every reply has status 200 and type image/png, even for HTML or a PNG cut to 40 bytes, so
    // the content itself has to decide.
    server.On("GET", std::string("/pictures/") + c.id + "-icon.png", HttpStandIn::Reply{200, c.icon, "image/png"});
    server.On("GET", std::string("/pictures/") + c.id + "-banner.png", HttpStandIn::Reply{200, c.banner, "image/png"});
  }
  ServeFeed(Feed(R"("5")", ids, server.address()));
  StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(fs::exists(dataDir + "/" + c.id + "icon.png"), c.iconCached);
    EXPECT_EQ(fs::exists(dataDir + "/" + c.id + "rectangle.png"), c.bannerCached);
  }
  // The four apps with one refused picture keep the other in the cache, yet are not shown, because
  // showing needs both.
  EXPECT_EQ(Shown(), (Names{"com.maker.fits"}));
  EXPECT_TRUE(world.log().Contains("Promotion picture dropped: " + server.address() +
                                   "/pictures/com.maker.wideicon-icon.png is 257x256, larger than 256x256"));
}

}  // namespace
}  // namespace wv::test
