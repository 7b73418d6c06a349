#pragma once
// What the advertising SDK's interstitial and rewarded video share: an ad
// unit, a load that is answered after a while (loaded or failed to load), and
// a show that opens a full-screen advert and closes it again. An advert plays
// once; it must be loaded again before the next show. A show whose advert
// cannot play raises OnAdFailedToShow instead of opening.
#include <memory>
#include <string>

#include "adsdk/AdEvent.h"
#include "adsdk/AdTypes.h"
#include "adsdk/HouseAdConfig.h"

namespace wv {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdEvent<> OnAdLoaded;
  AdEvent<const LoadAdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<const AdError&> OnAdFailedToShow;

  const std::string& adUnitId() const { return adUnitId_; }
  // Asks for an advert. Ignored while one is loading or loaded.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  bool isLoading() const { return loading_; }
  // Plays the loaded advert; without one it logs and does nothing.
  void Show();

 protected:
  FullScreenAd(std::string adUnitId, const char* format);
  // The viewer watched the advert to its end (raised before it closes).
  virtual void OnCompleted() {}

 private:
  void ended(HouseAdEnd how);

  std::string adUnitId_;
  const char* format_;
  bool loaded_ = false;
  bool loading_ = false;
};

}  // namespace wv
