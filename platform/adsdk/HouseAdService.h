#pragma once
// The house-ad backend behind both advert SDK facades. Adverts come from
// content: full-screen panels (template "HouseAdPanel") and banners (template
// "HouseAdBanner"). A load request is answered after the SDK's load delay,
// filled or not as its settings say (HouseAdConfig.h); full-screen adverts
// play one at a time on real time, so they run while the game's time scale is
// near 0. Every answer and result reaches the game at the start of a frame on
// the main thread, never inside the call that asked for it.
//
// A full-screen advert takes the screen over as it does on a phone, where the
// game stops while the advert is in front: game time stands still (time scale
// 0) while one plays. A scale the game sets meanwhile is kept and applied when
// the advert closes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adsdk/AdTypes.h"
#include "adsdk/HouseAdConfig.h"
#include "adsdk/VideoAdsState.h"
#include "core/Engine.h"
#include "core/Object.h"

namespace wv {

class HouseAdPanel;
class SceneObject;

// One full-screen advert to play.
struct HouseAdShow {
  AdSdk sdk = AdSdk::Network;
  bool skippable = true;             // a skip or close button appears after skipAfter
  std::string buttonLabel = "CLOSE";
  bool testAd = false;               // captioned as a test advert
  std::function<void()> opened;             // the panel is up
  std::function<void(HouseAdEnd)> ended;    // exactly once per show
};

// Error codes of the house network's load answers.
enum HouseAdErrorCode { kAdInternalError = 0, kAdInvalidRequest = 1, kAdNetworkError = 2, kAdNoFill = 3 };

class HouseAdService : public EngineService {
 public:
  static constexpr const char* kErrorDomain = "com.wreckvale.houseads";
  static constexpr const char* kPanelTemplate = "HouseAdPanel";
  static constexpr const char* kBannerTemplate = "HouseAdBanner";

  // The service of the running engine, or null when adverts are not installed.
  static HouseAdService* Get();

  // The SDK's settings with the forced values applied.
  HouseAdTuning Tuning(AdSdk sdk) const;
  // Test hook: fill, outcome and load delay of one SDK, over its settings.
  void Force(AdSdk sdk, const HouseAdForce& force);

  // Real seconds since the engine started.
  double now() const;
  // Runs `fn` at the first frame start at least `seconds` of real time from now.
  void After(double seconds, std::function<void()> fn);
  void Post(std::function<void()> fn) { After(0, std::move(fn)); }
  // One load request: after the SDK's load delay, `done` learns whether an advert filled it.
  void RequestFill(AdSdk sdk, std::function<void(bool filled)> done);
  static LoadAdError MakeLoadError(int code, std::string message);

  // Full-screen adverts, played in the order asked.
  void Present(HouseAdShow show);
  bool isShowing() const { return active_.has_value(); }
  size_t queuedShows() const { return queue_.size(); }
  HouseAdPanel* panel() const;
  // The panel's report; a stale ticket is ignored.
  void OnPanelEnded(uint64_t ticket, HouseAdEnd end);

  // Banner objects live until their owner is gone.
  void AdoptBanner(std::weak_ptr<const void> owner, SceneObject* banner);
  // Which picture the next advert shows (the creatives take turns).
  int NextCreative() { return creative_++; }

  VideoAdsState& videoAds() { return video_; }

  void OnFrameBegin() override;
  void OnEndOfFrame() override;
  void OnShutdown() override;

 private:
  struct Timed {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  struct Queued {
    uint64_t ticket;
    HouseAdShow show;
  };
  struct Active {
    uint64_t ticket;
    HouseAdShow show;
    Ref<SceneObject> object;
  };
  struct Banner {
    std::weak_ptr<const void> owner;
    Ref<SceneObject> object;
  };

  void startNext();
  void failShow(HouseAdShow& show);
  void holdGameTime();
  void releaseGameTime();

  std::optional<HouseAdForce> forced_[2];
  std::vector<Timed> timed_;
  uint64_t order_ = 0;
  std::deque<Queued> queue_;
  std::optional<Active> active_;
  uint64_t nextTicket_ = 1;
  std::vector<Banner> banners_;
  int creative_ = 0;
  std::optional<float> heldTimeScale_;  // the game's scale while an advert holds time
  VideoAdsState video_;
  bool shutDown_ = false;
};

}  // namespace wv
