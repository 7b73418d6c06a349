#pragma once
// The video-ad SDK: initialised once with a game id (and a test flag), it
// keeps one advert loaded per placement: the default placement
// ("ads.video.defaultPlacement", skippable) and the rewarded placements
// ("ads.video.rewardedPlacements", played to the end). A placement that was
// not filled asks again a little later; a shown one loads its next advert.
// Show reports failed, skipped or finished exactly once per call, at the
// start of a later frame.
#include <string>

#include "adsdk/AdTypes.h"

namespace wv {

class VideoAds {
 public:
  // Whether this device can show video adverts (the house-ad service is installed).
  static bool IsSupported();
  static bool IsInitialized();
  static bool testMode();
  static void Initialize(const std::string& gameId, bool testMode);
  // The default placement / a placement by id has an advert ready.
  static bool IsReady();
  static bool IsReady(const std::string& placementId);
  // Plays the default placement; its result goes nowhere.
  static void Show();
  static void Show(const std::string& placementId, const ShowOptions& options);
  static std::string defaultPlacement();
};

}  // namespace wv
