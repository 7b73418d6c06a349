/*
 * Creates shared rewarded videos and raises the reward event from OnCompleted, reading type and
 * amount from the settings at each completion (1 "Reward" by default).
 */
#include "adsdk/RewardedVideoAd.h"

#include "core/Settings.h"

namespace wv {

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::Create(std::string adUnitId) {
  return std::shared_ptr<RewardedVideoAd>(new RewardedVideoAd(std::move(adUnitId)));
}

void RewardedVideoAd::OnCompleted() {
  AdReward reward;
  reward.type = Settings::GetString("ads.network.rewardType", "Reward");
  reward.amount = Settings::GetFloat("ads.network.rewardAmount", 1);
  OnUserEarnedReward.Raise(reward);
}

}  // namespace wv
