/*
 * Runs the promotion controllers in a test world and lets a test look at what they did. A test
 * registers a feed and pictures on the server, then starts a run, which loads a scene and steps it
 * until the feed refresh is over. Ending the run destroys the static controllers but leaves
 * dataDir alone, so a second run in the same test starts from the files of the first. The live
 * read-outs go through static instances and need a started run; those that read files or the
 * server's request log also work after the run has ended.
 */
#include "PromoWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ads/AnalyticsReporter.h"
#include "ads/PromoModule.h"
#include "analytics/AnalyticsService.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Value.h"
#include "profile/PlayerDataController.h"
#include "profile/PlayerDataFile.h"
#include "profile/ProfileModule.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Ui.h"
#include "web/WebService.h"

namespace wv::test {

namespace fs = std::filesystem;

// The first match in visiting order wins. Children are passed over even when their name fits, and
// so is an object already being destroyed, so a lookup after a destroy doesn't return the dying
// one.
SceneObject* FindRoot(const std::string& name) {
  SceneObject* found = nullptr;
  Engine::Get().ForEachObject(
      [&](SceneObject* o) {
        if (!found && !o->transform()->parent() && o->name() == name && !o->isDestroying()) found = o;
      },
      true);
  return found;
}

std::string Png(int w, int h, uint8_t shade) {
  // The shade fills all four channels, alpha included, so the default of 128 is a half-transparent
  // grey. The cast comes first so that the product is computed in size_t: 64 x 64 gives 16384
  // bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, shade);
  std::vector<uint8_t> png = EncodePng(w, h, rgba);
  return {png.begin(), png.end()};
}

std::string Feed(const std::string& versionJson, const std::vector<std::string>& bundleIds,
                 const std::string& address) {
  Value apps = Value::MakeArray();
  for (const std::string& id : bundleIds) {
    Value app = Value::MakeObject();
    app["appName"] = Value("App " + id);
    app["iconUrl"] = Value(address + "/pictures/" + id + "-icon.png");
    app["rectangleUrl"] = Value(address + "/pictures/" + id + "-banner.png");
    app["bundleId"] = Value(id);
    app["punchLine"] = Value("Try " + id);
    app["rating"] = Value("4.5");
    apps.push_back(std::move(app));
  }
  // The version is spliced in unquoted and unchecked, so a test can pass a number, a quoted string
  // or broken JSON. The ids go through Value and ToJson instead. With no ids the Android list is
  // an empty array.
  return R"({"Version": )" + versionJson + R"(, "AppsListAndroid": )" + ToJson(apps) + R"(, "AppsListiOS": []})";
}

// Types and services are registered before a scene that names them can be loaded. The feed address
// comes from the server member, which is already built here because it is declared ahead of the
// world.
PromoWorld::PromoWorld() {
  RegisterRenderTypes();
  RegisterPictureLoaders();
  RegisterUiTypes();
  RegisterProfileTypes();
  RegisterAnalyticsTypes();
  RegisterPromoTypes();
  RegisterWebServices(world.engine());
  RegisterAnalyticsService(world.engine());
  dataDir = world.dataDir() + "/data";
  fs::create_directories(dataDir);
  Application::SetPersistentDataPath(dataDir);
  Settings::Set("promo.feedAddress", Value(server.address() + "/feed"));
  Settings::Set("store.pageAddress", Value("https://store.example/details"));
  Application::ClearOpenedURLs();
}

// Settings and the list of opened URLs are static, so they would otherwise carry over into the
// next test in the process.
PromoWorld::~PromoWorld() {
  Settings::Clear();
  Application::ClearOpenedURLs();
}

void PromoWorld::ServeFeed(const std::string& body) { server.On("GET", "/feed", HttpStandIn::Reply{200, body}); }

void PromoWorld::ServePictures(const std::string& bundleId, int iconSide, int bannerWidth) {
  server.On("GET", "/pictures/" + bundleId + "-icon.png",
            HttpStandIn::Reply{200, Png(iconSide, iconSide), "image/png"});
  // Banners are 3:2 with the height rounded down: a width of 96 gives 64, and 100 gives 66.
  server.On("GET", "/pictures/" + bundleId + "-banner.png",
            HttpStandIn::Reply{200, Png(bannerWidth, bannerWidth * 2 / 3), "image/png"});
}

// extraObjects is pasted straight after the last object of the list, so text that isn't empty must
// begin with a comma. L3 repeats the Id and link of L1, which gives the defaults a duplicate, and
// Tow has no RectangleIcon. A failed ASSERT leaves only this function; the calling test carries on
// unless it checks for the failure.
void PromoWorld::StartRun(const std::string& extraObjects) {
  std::string scene = R"({"objects": [{"template": "PlayerDataController"},
      {"name": "Reporter", "components": [{"$type": "AnalyticsReporter"}]},
      {"name": "PromoDefaults", "id": "defaults", "components": [{"$type": "PromoData", "PromoListList": ["@l1", "@l2", "@l3"]}],
       "children": [
        {"name": "L1", "id": "l1", "components": [{"$type": "PromoDataScript", "Id": 1, "gameLink": "https://store.example/details?id=one"}]},
        {"name": "L2", "id": "l2", "components": [{"$type": "PromoDataScript", "Id": 2, "gameLink": "https://store.example/details?id=two"}]},
        {"name": "L3", "id": "l3", "components": [{"$type": "PromoDataScript", "Id": 1, "gameLink": "https://store.example/details?id=one"}]}]},
      {"name": "Links", "components": [{"$type": "PromoDataController", "defaultPromoDataObject": "@defaults"}]},
      {"name": "Promo", "components": [{"$type": "PromoController", "adsList": [
        {"Name": "Rally", "Icon": "promo/rally_icon", "RectangleIcon": "promo/rally_banner", "BundleId": "com.maker.rally",
         "PunchLine": "Race", "Rating": "4.5"},
        {"Name": "Tow", "Icon": "promo/tow_icon", "BundleId": "com.maker.tow", "PunchLine": "Haul", "Rating": "4.3"}]}]})" +
                      extraObjects + "]}";
  ASSERT_TRUE(world.Load(scene));
  world.Step(1);
  // promo() dereferences this pointer, so it is checked before the wait below. The limit of 20
  // makes a refresh that never finishes fail the test instead of hanging it.
  ASSERT_NE(PromoController::instance, nullptr);
  ASSERT_TRUE(world.StepUntil([&] { return !promo().isRefreshing(); }, 20));
}

void PromoWorld::EndRun() {
  // The pointers are collected before the first destruction, and null ones are skipped, so a run
  // that only partly started can be ended too.
  for (Component* c : std::vector<Component*>{PromoController::instance, PromoDataController::Instance,
                                              PlayerDataController::Instance, AnalyticsReporter::instance})
    if (c) DestroyImmediate(c->gameObject());
  std::string err;
  ASSERT_TRUE(world.Load(R"({"objects": []})"));
}

// The reference points into the live controller and is no longer valid after EndRun.
PlayerDataSerializeable& PromoWorld::profile() const { return PlayerDataController::Instance->playerData; }

PlayerDataSerializeable PromoWorld::Saved() const {
  // A missing file isn't reported here: the stream yields nothing and ReadPlayerData gets an empty
  // vector.
  std::ifstream in(dataDir + "/GameState.Gd", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  return ReadPlayerData(bytes);
}

std::vector<std::string> PromoWorld::Shown() const {
  std::vector<std::string> ids;
  // An app without a bundle id is listed as an empty string, so positions still match
  // onlineAdsList.
  for (const auto& app : promo().onlineAdsList) ids.push_back(app->bundleId.value_or(""));
  return ids;
}

size_t PromoWorld::PictureRequests() const {
  // Icons and banners count separately, so an app whose two pictures are fetched once adds 2.
  // Replies play no part in the count.
  auto got = server.received();
  return static_cast<size_t>(
      std::count_if(got.begin(), got.end(), [](const auto& r) { return r.path.rfind("/pictures/", 0) == 0; }));
}

std::vector<std::string> PromoWorld::Events() const {
  return EventLines(const_cast<TestWorld&>(world).engine().GetService<AnalyticsService>()->filePath());
}

std::vector<std::string> PromoWorld::DataFiles() const {
  std::vector<std::string> names;
  // Directory order is unspecified, hence the sort, which lets tests compare the whole list.
  // Subfolders would be listed by name too, but not entered.
  for (const auto& e : fs::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wv::test
