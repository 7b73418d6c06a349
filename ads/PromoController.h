#pragma once
// The cross-promotion feed and its picture cache. Once per run, when it
// starts, the controller shows the apps cached by earlier runs and fetches the
// feed (setting "promo.feedAddress"; empty means no feed). A feed whose
// Version differs from the profile's lastPromoVersion replaces the profile's
// onlineAdsData and is saved; with any readable Version the missing pictures
// are then downloaded one at a time into the data folder as
// BUNDLEID + "icon" / "rectangle" + ".png". Only apps with both pictures
// cached are listed in onlineAdsList; the views fall back to the built-in
// adsList while it is empty.
//
// Outside input is checked: a feed that is not JSON or lacks its list changes
// nothing; entries whose bundleId is not a package id are dropped before they
// become file names or addresses; a picture that is not one, or is larger
// than its loader's size (icons 256 x 256, banners 960 x 640), is not cached.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsList.h"
#include "core/Component.h"
#include "profile/AppsListAndroid.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace wv {

class PromoController : public Component {
 public:
  static inline PromoController* instance = nullptr;

  static constexpr int kIconWidth = 256, kIconHeight = 256;
  static constexpr int kRectangleWidth = 960, kRectangleHeight = 640;

  std::vector<AdsList> adsList;                                // built-in entries
  std::vector<std::shared_ptr<AppsListAndroid>> onlineAdsList;  // online entries with both pictures cached
  std::string iconSaveName = "icon";
  std::string rectangleSaveName = "rectangle";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The cached picture of an app as a sprite; null when it is missing or unusable.
  std::shared_ptr<Sprite> LoadIconSpriteFromFile(const std::string& bundleId) const;
  std::shared_ptr<Sprite> LoadRectangleSpriteFromFile(const std::string& bundleId) const;
  // Cache paths; "" for a bundleId that is not a package id.
  std::string getFileIconName(const std::string& bundleId) const;
  std::string getFileReactangleName(const std::string& bundleId) const;
  // Writes the texture as PNG (atomically); false when it cannot.
  bool SaveTextureToFile(const Texture& texture, const std::string& fileName) const;

  // Lists the profile's online entries whose two pictures are cached, in list order.
  void FilterOnlineData();
  // The feed or its pictures are still being fetched.
  bool isRefreshing() const { return refreshing_; }

  // The store's product page of an app (setting "store.pageAddress", query key id).
  static std::string ProductPage(const std::string& bundleId);

 private:
  Routine RefreshFeed();
  Routine DownloadImages();
  Routine DownloadPicture(std::string url, std::string file, int maxWidth, int maxHeight);
  std::shared_ptr<Sprite> loadSprite(const std::string& file, const std::string& name, int maxWidth,
                                     int maxHeight) const;

  bool duplicate_ = false;
  bool refreshing_ = false;
};

}  // namespace wv
