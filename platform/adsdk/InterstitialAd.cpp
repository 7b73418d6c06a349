/*
 * Creates shared interstitials with plain new, because make_shared cannot reach the private
 * constructor.
 */
#include "adsdk/InterstitialAd.h"

namespace wv {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

}  // namespace wv
