#pragma once
// Plain data both advert SDK facades exchange with the game: requests, sizes,
// positions, errors, rewards and show results.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wv {

// Which facade: the advertising SDK (banners, interstitials, rewarded videos)
// or the video-ad SDK (placements by id). Each has its own settings block,
// "ads.network" and "ads.video".
enum class AdSdk { Network, Video };

// What the game asks the advertising SDK for. The game sends the default
// request: no targeting keywords and no extras.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// A banner's size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  // The standard banner.
  static AdSize Banner() { return {320, 50}; }
  bool operator==(const AdSize&) const = default;
};

// Where on screen a banner sits.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Why something failed. `cause` is the underlying error, if any.
struct AdError {
  std::string domain;
  int code = 0;
  std::string message;
  std::shared_ptr<const AdError> cause;

  // "Code: 3, Message: No fill., Domain: ..." plus the cause when there is one.
  std::string ToString() const;
};

// What the advert network said about one load.
struct ResponseInfo {
  std::string responseId;
  std::string adapter;  // which source answered
  std::string ToString() const;
};

struct LoadAdError : AdError {
  ResponseInfo responseInfo;
};

// What a completed rewarded video grants.
struct AdReward {
  std::string type;
  double amount = 0;
};

// How a show of the video-ad SDK ended.
enum class ShowResult { Failed, Skipped, Finished };
const char* ShowResultName(ShowResult result);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

}  // namespace wv
