#pragma once
// The advertising SDK's rewarded video: a full-screen video that grants its
// reward (OnUserEarnedReward, then OnAdClosed) when watched to the end.
// Closing it early closes it without a reward. The reward is the settings'
// "ads.network.rewardType" and "ads.network.rewardAmount".
#include <memory>
#include <string>

#include "adsdk/FullScreenAd.h"

namespace wv {

class RewardedVideoAd : public FullScreenAd {
 public:
  static std::shared_ptr<RewardedVideoAd> Create(std::string adUnitId);

  AdEvent<const AdReward&> OnUserEarnedReward;

 protected:
  void OnCompleted() override;

 private:
  explicit RewardedVideoAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId), "rewarded video") {}
};

}  // namespace wv
