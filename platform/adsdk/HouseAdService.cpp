/*
 * Answers advert load requests on a timer and plays full-screen shows one at a time. Callbacks
 * wait in timed_ and run from OnFrameBegin, whether they were delayed or just posted. Present
 * queues a show, startNext builds its panel and stops game time, and the panel's call to
 * OnPanelEnded restores time, posts the result and starts the next show. OnEndOfFrame drops
 * banners without an owner and ends a show whose panel has vanished.
 */
#include "adsdk/HouseAdService.h"

#include <algorithm>

#include "adsdk/HouseAdPanel.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "core/Time.h"
#include "math/Random.h"

namespace wv {

HouseAdService* HouseAdService::Get() {
  Engine* e = Engine::Current();
  return e ? e->GetService<HouseAdService>() : nullptr;
}

HouseAdTuning HouseAdService::Tuning(AdSdk sdk) const {
  HouseAdTuning t = ReadHouseAdTuning(sdk);
  // Each forced field overrides its setting on its own; a forced fill of 1.5 becomes 1 and a
  // forced delay of -2 becomes 0.
  if (const auto& f = forced_[static_cast<int>(sdk)]) {
    if (f->fill) t.fill = std::clamp(*f->fill, 0.0, 1.0);
    if (f->outcome) t.outcome = *f->outcome;
    if (f->loadDelay) t.loadDelay = std::max(0.0, *f->loadDelay);
  }
  return t;
}

void HouseAdService::Force(AdSdk sdk, const HouseAdForce& force) { forced_[static_cast<int>(sdk)] = force; }

double HouseAdService::now() const { return Time::state().realtime; }

void HouseAdService::After(double seconds, std::function<void()> fn) {
  if (shutDown_ || !fn) return;
  // order_ keeps callbacks with equal due times in the order they were scheduled.
  timed_.push_back({now() + std::max(0.0, seconds), order_++, std::move(fn)});
}

void HouseAdService::RequestFill(AdSdk sdk, std::function<void(bool)> done) {
  After(Tuning(sdk).loadDelay, [this, sdk, done = std::move(done)] {
    // Fill is decided when the answer comes, with the settings of that moment.
    double p = Tuning(sdk).fill;
    // Fills of 1 and 0 are settled without a random draw, so they are certain; at 0.25 a draw
    // below 0.25 fills the request.
    bool filled = p >= 1 || (p > 0 && Random::value() < p);
    done(filled);
  });
}

LoadAdError HouseAdService::MakeLoadError(int code, std::string message) {
  LoadAdError e;
  e.domain = kErrorDomain;
  e.code = code;
  e.message = std::move(message);
  e.responseInfo.adapter = "HouseAds";
  return e;
}

void HouseAdService::Present(HouseAdShow show) {
  if (shutDown_) return;
  // Failure is decided when the show is asked for, so a failed show takes no ticket and opens no
  // panel. A forced skip is read later, when startNext builds the panel.
  if (Tuning(show.sdk).outcome == HouseAdOutcome::Failed) {
    failShow(show);
    return;
  }
  queue_.push_back({nextTicket_++, std::move(show)});
  if (!active_) startNext();
}

void HouseAdService::failShow(HouseAdShow& show) {
  if (show.ended) Post([ended = std::move(show.ended)] { ended(HouseAdEnd::Failed); });
}

void HouseAdService::startNext() {
  // A show whose panel cannot be built is failed and the loop goes on, so it does not hold up the
  // shows queued behind it.
  while (!active_ && !queue_.empty()) {
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    std::string err;
    auto tmpl = Assets::Load<Template>(kPanelTemplate, &err);
    SceneObject* obj = tmpl ? SceneObject::Instantiate(*tmpl) : nullptr;
    HouseAdPanel* panel = obj ? obj->GetComponent<HouseAdPanel>() : nullptr;
    if (!panel) {
      Debug::LogError(std::string("House ad: cannot show the advert panel ") + kPanelTemplate +
                      (err.empty() ? std::string(" (no HouseAdPanel component)") : ": " + err));
      if (obj) Destroy(obj);
      failShow(q.show);
      continue;
    }
    SurviveSceneLoads(obj);
    HouseAdTuning t = Tuning(q.show.sdk);
    HouseAdPlay play;
    play.ticket = q.ticket;
    play.start = now();
    play.showSeconds = t.showSeconds;
    // Capped at the show's length so that a forced skip still happens: with skipAfter 8 and
    // showSeconds 5 it becomes 5, and the panel tests for the skip before completion.
    play.skipAfter = std::min(t.skipAfter, t.showSeconds);
    play.skippable = q.show.skippable;
    play.autoSkip = t.outcome == HouseAdOutcome::Skipped;
    play.buttonLabel = q.show.buttonLabel;
    play.testAd = q.show.testAd;
    play.creative = NextCreative();
    // Must come before q.show is moved into active_. Being scheduled first, opened also runs
    // before the same show's ended.
    if (q.show.opened) Post(q.show.opened);
    active_ = Active{q.ticket, std::move(q.show), Ref<SceneObject>(obj)};
    holdGameTime();
    panel->Play(play);
  }
}

void HouseAdService::holdGameTime() {
  float scale = Time::timeScale();
  // A scale other than 0 was set by the game, so it replaces the held one; a 0 is stored only when
  // nothing is held yet, or the service's own 0 would overwrite the game's value. If the game runs
  // at 1 and sets 0.5 during the advert, 0.5 is held, time goes back to 0, and the release applies
  // 0.5.
  if (scale != 0 || !heldTimeScale_) heldTimeScale_ = scale;
  if (scale != 0) Time::SetTimeScale(0);
}

void HouseAdService::releaseGameTime() {
  if (!heldTimeScale_) return;
  float scale = *heldTimeScale_;
  heldTimeScale_.reset();
  Time::SetTimeScale(scale);
}

HouseAdPanel* HouseAdService::panel() const {
  if (!active_) return nullptr;
  SceneObject* obj = active_->object.get();
  return obj ? obj->GetComponent<HouseAdPanel>() : nullptr;
}

void HouseAdService::OnPanelEnded(uint64_t ticket, HouseAdEnd end) {
  if (!active_ || active_->ticket != ticket) return;
  Active done = std::move(*active_);
  // active_ has to be empty before startNext, which does nothing while a show is active. Time is
  // released before that too, so the next show's hold reads the game's own scale.
  active_.reset();
  releaseGameTime();
  if (SceneObject* obj = done.object.get()) Destroy(obj);
  if (done.show.ended) Post([ended = std::move(done.show.ended), end] { ended(end); });
  startNext();
}

void HouseAdService::AdoptBanner(std::weak_ptr<const void> owner, SceneObject* banner) {
  if (!banner) return;
  SurviveSceneLoads(banner);
  banners_.push_back({std::move(owner), Ref<SceneObject>(banner)});
}

void HouseAdService::OnFrameBegin() {
  const double t = now();
  std::vector<Timed> due, later;
  // Due callbacks are moved out before the first one runs, because a callback may call After and
  // grow timed_.
  for (auto& item : timed_) (item.due <= t ? due : later).push_back(std::move(item));
  timed_ = std::move(later);
  std::sort(due.begin(), due.end(),
            [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  // What these callbacks schedule waits for a later frame.
  for (auto& d : due) d.fn();
}

void HouseAdService::OnEndOfFrame() {
  // A banner whose SDK object is gone goes with it.
  std::erase_if(banners_, [](Banner& b) {
    // A banner object destroyed elsewhere only needs its entry dropped.
    if (!b.object) return true;
    if (!b.owner.expired()) return false;
    Destroy(b.object.get());
    return true;
  });
  // A panel destroyed by someone else ends its advert as closed early.
  if (active_ && !active_->object) OnPanelEnded(active_->ticket, HouseAdEnd::Skipped);
  // The game set a time scale while the advert plays: it applies afterwards.
  if (active_) holdGameTime();
}

void HouseAdService::OnShutdown() {
  // Set first, so After and Present refuse work even if clearing the lists destroys captured
  // objects that call back in.
  shutDown_ = true;
  timed_.clear();
  queue_.clear();
  active_.reset();
  banners_.clear();
}

}  // namespace wv
