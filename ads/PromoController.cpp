/*
 * Fetches the promotion feed after start, keeps its entries in the profile and its pictures on
 * disk, and works out which apps can be shown. Start fills onlineAdsList from what is cached, then
 * launches RefreshFeed, which stores a changed list and goes on to DownloadImages, which in turn
 * awaits DownloadPicture for one missing file at a time. FilterOnlineData derives onlineAdsList
 * from the profile's list and the files present, so it has to run again after either changes.
 * loadSprite reads the cached pictures back under the same size limits that applied to the
 * download.
 */
#include "ads/PromoController.h"

#include <exception>
#include <filesystem>

#include "ads/PromoFeed.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"
#include "profile/SaveFile.h"
#include "web/WebRequest.h"

namespace wv {
namespace {

// Largest picture download; a 960 x 640 PNG is well below it.
constexpr size_t kMaxPictureBytes = 4u << 20;

bool FileExists(const std::string& path) {
  // The error_code overload makes a failed lookup count as "no file" instead of throwing, and the
  // empty path of a refused bundleId gives false as well.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

double Timeout() { return Settings::GetFloat("promo.timeoutSeconds", 15.0f); }

}  // namespace

void PromoController::Awake() {
  // The menu scene holds the controller and is entered again and again; the first one lives on.
  if (instance && instance != this) {
    // Start tests this flag, so a second controller neither fetches the feed nor fills a list,
    // even if its Start still runs after Destroy.
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  instance = this;
  SurviveSceneLoads(gameObject());
}

void PromoController::OnDestroy() {
  // A duplicate being destroyed must leave the first controller's pointer in place.
  if (instance == this) instance = nullptr;
}

void PromoController::Start() {
  if (duplicate_) return;
  onlineAdsList.clear();
  FilterOnlineData();  // what earlier runs cached shows at once
  StartCoroutine(RefreshFeed());
}

std::string PromoController::ProductPage(const std::string& bundleId) {
  return Settings::GetString("store.pageAddress") + "?id=" + EscapeUrlComponent(bundleId);
}

std::string PromoController::getFileIconName(const std::string& bundleId) const {
  // Ids also arrive from the saved profile, not just from a freshly checked feed, so they are
  // tested again before becoming part of a path. "com.a.b" gives "/com.a.bicon.png" under the data
  // folder, while an id with a '/' gives "".
  if (!IsPackageId(bundleId)) return {};
  return Application::persistentDataPath() + "/" + bundleId + iconSaveName + ".png";
}

std::string PromoController::getFileReactangleName(const std::string& bundleId) const {
  if (!IsPackageId(bundleId)) return {};
  return Application::persistentDataPath() + "/" + bundleId + rectangleSaveName + ".png";
}

std::shared_ptr<Sprite> PromoController::LoadIconSpriteFromFile(const std::string& bundleId) const {
  return loadSprite(getFileIconName(bundleId), bundleId + iconSaveName, kIconWidth, kIconHeight);
}

std::shared_ptr<Sprite> PromoController::LoadRectangleSpriteFromFile(const std::string& bundleId) const {
  return loadSprite(getFileReactangleName(bundleId), bundleId + rectangleSaveName, kRectangleWidth,
                    kRectangleHeight);
}

std::shared_ptr<Sprite> PromoController::loadSprite(const std::string& file, const std::string& name, int maxWidth,
                                                    int maxHeight) const {
  if (!FileExists(file)) return nullptr;
  std::vector<uint8_t> bytes;
  try {
    if (!ReadSaveFile(file, bytes, kMaxPictureBytes)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  int w = 0, h = 0;
  // The size is compared before FromMemory is called, so an oversized file on disk is refused
  // without building a texture from it.
  if (!Texture::Probe(bytes.data(), bytes.size(), w, h) || w > maxWidth || h > maxHeight) return nullptr;
  auto sprite = Sprite::FromTexture(name, Texture::FromMemory(bytes.data(), bytes.size()));
  if (sprite) sprite->pivot = {0, 0};
  return sprite;
}

bool PromoController::SaveTextureToFile(const Texture& texture, const std::string& fileName) const {
  return WritePng(fileName, texture.width(), texture.height(), texture.pixels());
}

void PromoController::FilterOnlineData() {
  onlineAdsList.clear();
  PlayerDataSerializeable* p = Profile();
  if (!p || !p->onlineAdsData) return;
  for (const auto& entry : p->onlineAdsData->items()) {
    if (!entry) continue;
    // A missing bundleId becomes "", whose two paths are empty too, so the entry fails the test
    // below without a case of its own.
    std::string id = entry->bundleId.value_or("");
    if (FileExists(getFileIconName(id)) && FileExists(getFileReactangleName(id))) onlineAdsList.push_back(entry);
  }
}

Routine PromoController::RefreshFeed() {
  std::string address = Settings::GetString("promo.feedAddress");
  if (address.empty()) co_return;
  // Every exit below this point has to clear the flag again, or isRefreshing() would stay true for
  // the rest of the run.
  refreshing_ = true;
  auto request = WebRequest::Get(address);
  request->SetTimeout(Timeout());
  request->SetMaxResponseBytes(kMaxPromoFeedBytes);
  request->Send();
  co_await request->Completion();
  if (!request->succeeded()) {
    Debug::Log("Promotion feed not loaded: " + request->error());
    refreshing_ = false;
    co_return;
  }
  PromoFeed feed;
  std::string why;
  if (!ParsePromoFeed(request->text(), feed, why)) {
    Debug::LogWarning("Promotion feed not used: " + why);
    refreshing_ = false;
    co_return;
  }
  // The feed owns its strings, so the response can be released here instead of being held through
  // all the picture downloads.
  request.reset();
  for (const std::string& reason : feed.dropped) Debug::LogWarning("Promotion feed entry dropped: " + reason);
  Debug::Log("Promotion feed Version " + feed.Version);
  std::optional<int32_t> version = ParseFeedVersion(feed.Version);
  if (!version) {
    Debug::LogWarning("Promotion feed not used: its Version is not a whole number");
    refreshing_ = false;
    co_return;
  }
  PlayerDataSerializeable* p = Profile();
  // Any difference counts, not just a higher number: with 7 in the profile, a feed of Version 5
  // replaces the list as well.
  if (p && *version != p->lastPromoVersion) {
    NrbfList<std::shared_ptr<AppsListAndroid>> list;
    for (AppsListAndroid& app : feed.apps) list.Add(std::make_shared<AppsListAndroid>(std::move(app)));
    // Kept only once saved, so that the next start downloads it again otherwise.
    const int32_t newVersion = *version;
    // List and version change in one transaction; a version saved without its list would make
    // later runs take the old list for the current one.
    ApplyAndSave([&list, newVersion](PlayerDataSerializeable& profile) {
      profile.onlineAdsData = std::move(list);
      profile.lastPromoVersion = newVersion;
    });
  }
  // Runs for an unchanged Version too, which is how pictures that failed in an earlier run get
  // another try.
  co_await DownloadImages();
  refreshing_ = false;
}

Routine PromoController::DownloadImages() {
  PlayerDataSerializeable* p = Profile();
  if (!p || !p->onlineAdsData) co_return;
  // A copy: the list may be replaced while pictures download.
  std::vector<std::shared_ptr<AppsListAndroid>> entries = p->onlineAdsData->items();
  for (const auto& entry : entries) {
    if (!entry) continue;
    std::string id = entry->bundleId.value_or("");
    std::string icon = getFileIconName(id), banner = getFileReactangleName(id);
    // Both paths are empty for the same reason, a refused id, so testing the icon's path covers
    // the banner's.
    if (icon.empty()) {
      Debug::LogWarning("Promotion entry skipped: bundleId \"" + id.substr(0, 64) + "\" is not a package id");
      continue;
    }
    // Only a file that is absent is requested, so an app that is already cached costs no download.
    // A failed icon does not stop the banner from being tried.
    if (!FileExists(icon)) co_await DownloadPicture(entry->iconUrl.value_or(""), icon, kIconWidth, kIconHeight);
    if (!FileExists(banner))
      co_await DownloadPicture(entry->rectangleUrl.value_or(""), banner, kRectangleWidth, kRectangleHeight);
    FilterOnlineData();  // an app shows as soon as both its pictures are in
  }
  Debug::Log("Online Data List" + std::to_string(entries.size()));
  // Needed although the loop filters as well: an empty list, or one whose entries were all
  // skipped, never reaches the call above.
  FilterOnlineData();
}

// The strings are taken by value so that the coroutine owns them while it is suspended. Failures
// are logged and end just this picture; the caller learns the outcome from whether the file
// exists.
Routine PromoController::DownloadPicture(std::string url, std::string file, int maxWidth, int maxHeight) {
  if (url.empty()) co_return;
  auto request = WebRequest::Get(url);
  request->SetTimeout(Timeout());
  request->SetMaxResponseBytes(kMaxPictureBytes);
  request->Send();
  co_await request->Completion();
  if (!request->succeeded()) {
    Debug::Log("Promotion picture not downloaded: " + url + " (" + request->error() + ")");
    co_return;
  }
  // This is a view and not a copy, so the request has to stay alive until FromMemory has read the
  // bytes.
  std::span<const uint8_t> bytes = request->bytes();
  int w = 0, h = 0;
  std::string why;
  if (!Texture::Probe(bytes.data(), bytes.size(), w, h, &why)) {
    Debug::LogWarning("Promotion picture dropped: " + url + " is " + why);
    co_return;
  }
  // The limits are inclusive: with the icon limits, 256x256 passes and 257x256 is dropped.
  if (w > maxWidth || h > maxHeight) {
    Debug::LogWarning("Promotion picture dropped: " + url + " is " + std::to_string(w) + "x" + std::to_string(h) +
                      ", larger than " + std::to_string(maxWidth) + "x" + std::to_string(maxHeight));
    co_return;
  }
  auto texture = Texture::FromMemory(bytes.data(), bytes.size(), &why);
  if (!texture) {
    Debug::LogWarning("Promotion picture dropped: " + url + ": " + why);
    co_return;
  }
  // The decoded pixels are written out again as PNG, so the cached file matches its ".png" name
  // whatever format was downloaded.
  if (!SaveTextureToFile(*texture, file)) Debug::LogWarning("Promotion picture not cached: cannot write " + file);
}

}  // namespace wv
