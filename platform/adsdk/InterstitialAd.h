#pragma once
// The advertising SDK's interstitial: a full-screen advert the viewer may
// close after a few seconds.
#include <memory>
#include <string>

#include "adsdk/FullScreenAd.h"

namespace wv {

class InterstitialAd : public FullScreenAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

 private:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), "interstitial") {}
};

}  // namespace wv
