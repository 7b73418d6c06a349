#include "arena/RefuleMechanism.h"

#include "ads/AdsManager.h"
#include "core/SceneObject.h"
#include "core/Time.h"

namespace wv {

void RefuleMechanism::OnEnable() {
  Time::SetTimeScale(0);
  StartCoroutine(WaitForRealTime(3));
}

Routine RefuleMechanism::WaitForRealTime(float delay) {
  const float began = Time::realtimeSinceStartup();
  co_await WaitUntil{[began, delay] { return Time::realtimeSinceStartup() - began >= delay; }};
  showAd();
}

void RefuleMechanism::showAd() {
  // Time runs again before the advert opens, so the advert holds (and later
  // gives back) running time rather than the pause's frozen time.
  Time::SetTimeScale(1);
  if (AdsManager* ads = AdsManager::instance) ads->ShowPlacementAd();
  gameObject()->SetActive(false);
}

}  // namespace wv
