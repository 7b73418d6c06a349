#pragma once
// What the video-ad SDK knows in one engine: whether it is initialised, its
// game id and test flag, and each placement's advert.
#include <string>
#include <vector>

namespace wv {

struct VideoAdPlacement {
  std::string id;
  bool skippable = true;  // rewarded placements play to the end
  bool ready = false;     // an advert is loaded
  bool loading = false;
};

struct VideoAdsState {
  bool initialized = false;
  bool testMode = false;
  std::string gameId;
  std::string defaultPlacement;
  std::vector<VideoAdPlacement> placements;

  VideoAdPlacement* Find(const std::string& id) {
    for (auto& p : placements)
      if (p.id == id) return &p;
    return nullptr;
  }
};

}  // namespace wv
