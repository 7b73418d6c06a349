/*
 * Takes an advert through load, show and close for the interstitial and rewarded formats. loading_
 * and loaded_ guard the sequence: a load is accepted only when both are false, and a show uses up
 * loaded_. The service answers loads and reports how a show ended, and those answers are turned
 * into the public events. A load holds the advert weakly, while a show holds it strongly.
 */
#include "adsdk/FullScreenAd.h"

#include "adsdk/HouseAdService.h"
#include "core/Log.h"

namespace wv {

FullScreenAd::FullScreenAd(std::string adUnitId, const char* format)
    : adUnitId_(std::move(adUnitId)), format_(format) {}

void FullScreenAd::LoadAd(const AdRequest&) {
  if (loading_ || loaded_) return;
  HouseAdService* service = HouseAdService::Get();
  if (!service) {
    OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdInternalError, "The advert service is not running."));
    return;
  }
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  // Set ahead of the empty-id check too, so a second LoadAd is ignored until the posted error has
  // been delivered.
  loading_ = true;
  if (adUnitId_.empty()) {
    service->Post([weak] {
      if (auto self = weak.lock()) {
        self->loading_ = false;
        self->OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdInvalidRequest, "Invalid ad unit id."));
      }
    });
    return;
  }
  service->RequestFill(AdSdk::Network, [weak](bool filled) {
    auto self = weak.lock();
    if (!self) return;  // replaced meanwhile: nobody listens any more
    // Both flags are settled before any event, so an OnAdLoaded handler can call Show() at once
    // and a failure handler can load again.
    self->loading_ = false;
    self->loaded_ = filled;
    if (filled) self->OnAdLoaded.Raise();
    else self->OnAdFailedToLoad.Raise(HouseAdService::MakeLoadError(kAdNoFill, "No fill."));
  });
}

void FullScreenAd::Show() {
  HouseAdService* service = HouseAdService::Get();
  if (!loaded_ || !service) {
    Debug::LogWarning(std::string("House ad: the ") + format_ + " is not loaded; nothing to show");
    return;
  }
  // Used up before presenting, so a second Show() only logs, and the next advert can already be
  // loaded while this one plays.
  loaded_ = false;
  // The show keeps this advert alive until it has closed, even when the game
  // has dropped it for a fresh one meanwhile.
  std::shared_ptr<FullScreenAd> self = shared_from_this();
  HouseAdShow show;
  show.sdk = AdSdk::Network;
  show.skippable = true;
  show.buttonLabel = "CLOSE";
  show.opened = [self] { self->OnAdOpening.Raise(); };
  show.ended = [self](HouseAdEnd how) { self->ended(how); };
  service->Present(std::move(show));
}

void FullScreenAd::ended(HouseAdEnd how) {
  // A failed show raises only OnAdFailedToShow, so code that waits for OnAdClosed must handle this
  // event too.
  if (how == HouseAdEnd::Failed) {
    AdError e;
    e.domain = HouseAdService::kErrorDomain;
    e.code = kAdInternalError;
    e.message = "The advert could not be shown.";
    OnAdFailedToShow.Raise(e);
    return;
  }
  // The completion hook runs first, so a reward is given before OnAdClosed. Any other ending that
  // is not a failure goes straight to closing.
  if (how == HouseAdEnd::Completed) OnCompleted();
  OnAdClosed.Raise();
}

}  // namespace wv
