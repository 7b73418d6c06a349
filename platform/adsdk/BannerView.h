#pragma once
// The advertising SDK's banner: created for an ad unit with a size and a
// screen position, loaded with a request, then shown, hidden, moved or
// destroyed. It is visible from creation (as soon as it has loaded) until
// hidden. The house backend draws it as a HouseAdBanner panel; house banners
// lead nowhere, so they never raise OnAdOpening or OnAdClosed.
#include <memory>
#include <string>

#include "adsdk/AdEvent.h"
#include "adsdk/AdTypes.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  AdEvent<> OnAdLoaded;
  AdEvent<const LoadAdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  // Removes the banner for good; the object is inert afterwards.
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return visible_; }
  // The banner on screen (null until it has loaded).
  SceneObject* bannerObject() const;

 private:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  void loaded();
  void apply();

  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
  Ref<SceneObject> object_;
};

}  // namespace wv
