/*
 * Moves each placement through loading, ready and shown, then back to loading. Initialize has to
 * come first: it builds the placement list and calls LoadPlacement for each entry, which repeats
 * until an advert arrives. Show uses up the ready advert, and its ended callback requests the next
 * one and reports the result. The class holds no data itself; the state lives in the service's
 * VideoAdsState.
 */
#include "adsdk/VideoAds.h"

#include <algorithm>

#include "adsdk/HouseAdService.h"
#include "core/Log.h"
#include "core/Settings.h"

namespace wv {
namespace {

constexpr const char* kDefaultPlacement = "video";
constexpr const char* kRewardedPlacement = "rewardedVideo";
// Pause before a placement that was not filled asks again.
constexpr double kRetrySeconds = 1;

// One bad entry rejects the whole list: ["a", 5] gives just the default placement. An empty list
// is accepted and means no rewarded placements.
std::vector<std::string> RewardedPlacementIds() {
  const Value* v = Settings::Find("ads.video.rewardedPlacements");
  if (!v) return {kRewardedPlacement};
  std::vector<std::string> ids;
  bool ok = v->isArray();
  if (ok)
    for (const Value& e : v->asArray()) {
      if (!e.isString() || e.asString().empty()) {
        ok = false;
        break;
      }
      ids.push_back(e.asString());
    }
  if (!ok) {
    Debug::LogWarning("Setting ads.video.rewardedPlacements: expected a list of placement ids; using the default");
    return {kRewardedPlacement};
  }
  return ids;
}

void LoadPlacement(const std::string& id) {
  HouseAdService* service = HouseAdService::Get();
  if (!service) return;
  VideoAdPlacement* p = service->videoAds().Find(id);
  // Allows one request per placement at a time; a second call would otherwise start its own chain
  // of retries.
  if (!p || p->ready || p->loading) return;
  p->loading = true;
  // Captures the id instead of p, since the service or the entry may be gone by the time the
  // answer comes.
  service->RequestFill(AdSdk::Video, [id](bool filled) {
    HouseAdService* s = HouseAdService::Get();
    VideoAdPlacement* q = s ? s->videoAds().Find(id) : nullptr;
    if (!q) return;
    q->loading = false;
    if (filled) q->ready = true;
    else s->After(kRetrySeconds, [id] { LoadPlacement(id); });
  });
}

ShowResult ResultOf(HouseAdEnd how) {
  switch (how) {
    case HouseAdEnd::Completed:
      return ShowResult::Finished;
    case HouseAdEnd::Skipped:
      return ShowResult::Skipped;
    case HouseAdEnd::Failed:
      return ShowResult::Failed;
  }
  return ShowResult::Failed;
}

}  // namespace

bool VideoAds::IsSupported() { return HouseAdService::Get() != nullptr; }

bool VideoAds::IsInitialized() {
  HouseAdService* s = HouseAdService::Get();
  return s && s->videoAds().initialized;
}

bool VideoAds::testMode() {
  HouseAdService* s = HouseAdService::Get();
  return s && s->videoAds().testMode;
}

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  HouseAdService* s = HouseAdService::Get();
  if (!s) {
    Debug::LogError("Video ads are not supported on this device");
    return;
  }
  VideoAdsState& st = s->videoAds();
  // The first successful call wins; a later one with another game id or test flag changes nothing.
  if (st.initialized) return;
  if (gameId.empty()) {
    Debug::LogError("Video ads: initialising needs a game id");
    return;
  }
  st.initialized = true;
  st.testMode = testMode;
  st.gameId = gameId;
  st.defaultPlacement = Settings::GetString("ads.video.defaultPlacement", kDefaultPlacement);
  if (st.defaultPlacement.empty()) st.defaultPlacement = kDefaultPlacement;
  st.placements.clear();
  st.placements.push_back({st.defaultPlacement, true});
  // Ids already in the list are passed over, so duplicates load once and a rewarded id equal to
  // the default placement stays skippable.
  for (auto& id : RewardedPlacementIds())
    if (!st.Find(id)) st.placements.push_back({id, false});
  // Loops over a copy, so the iteration does not depend on the live list that LoadPlacement works
  // on.
  for (auto& p : std::vector<VideoAdPlacement>(st.placements)) LoadPlacement(p.id);
}

bool VideoAds::IsReady() { return IsReady(defaultPlacement()); }

bool VideoAds::IsReady(const std::string& placementId) {
  HouseAdService* s = HouseAdService::Get();
  if (!s || !s->videoAds().initialized) return false;
  VideoAdPlacement* p = s->videoAds().Find(placementId);
  return p && p->ready;
}

void VideoAds::Show() { Show(defaultPlacement(), {}); }

void VideoAds::Show(const std::string& placementId, const ShowOptions& options) {
  auto report = options.resultCallback;
  HouseAdService* s = HouseAdService::Get();
  if (!s) {
    // With no service there is no Post to defer the result, so the callback runs inside this call.
    if (report) report(ShowResult::Failed);
    return;
  }
  VideoAdsState& st = s->videoAds();
  VideoAdPlacement* p = st.initialized ? st.Find(placementId) : nullptr;
  if (!p || !p->ready) {
    Debug::LogWarning("Video ads: placement " + placementId + " is not ready");
    if (report) s->Post([report] { report(ShowResult::Failed); });
    return;
  }
  // The advert is spent before it plays, so a second Show of this placement reports Failed until a
  // new one has loaded.
  p->ready = false;
  HouseAdShow show;
  show.sdk = AdSdk::Video;
  show.skippable = p->skippable;
  show.buttonLabel = "SKIP";
  show.testAd = st.testMode;
  show.ended = [report, placementId](HouseAdEnd how) {
    // Requested before the report, so loading does not depend on what the callback does. Skipped
    // and failed shows load their next advert too.
    LoadPlacement(placementId);
    if (report) report(ResultOf(how));
  };
  s->Present(std::move(show));
}

std::string VideoAds::defaultPlacement() {
  HouseAdService* s = HouseAdService::Get();
  // Once initialised the answer is the stored id, so later changes to the setting have no effect;
  // before that the setting is read on each call.
  if (s && s->videoAds().initialized) return s->videoAds().defaultPlacement;
  return Settings::GetString("ads.video.defaultPlacement", kDefaultPlacement);
}

}  // namespace wv
