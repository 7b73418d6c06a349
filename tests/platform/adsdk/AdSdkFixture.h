#pragma once
// A headless world with the UI and the house-ad service, quick advert
// settings (loads answer after 1 s, adverts play 4 s with their button after
// 2 s) and a seeded random source; every event an advert raises goes to
// `events` as a line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adsdk/FullScreenAd.h"
#include "adsdk/HouseAdPanel.h"
#include "adsdk/HouseAdService.h"
#include "adsdk/RewardedVideoAd.h"
#include "support/TestWorld.h"

namespace wv::test {

class AdSdkTest : public ::testing::Test {
 protected:
  AdSdkTest();
  ~AdSdkTest() override;

  // Steps frames of 1/60 s for `seconds` of real time.
  void Seconds(double seconds);
  HouseAdService& service() { return *HouseAdService::Get(); }
  HouseAdPanel* panel() { return service().panel(); }
  // Records every event of the advert into `events` ("loaded", "failed 3", "opening", ...).
  void Record(FullScreenAd& ad);
  void Record(RewardedVideoAd& ad);
  // Loads an advert and waits for its answer.
  template <class Ad>
  std::shared_ptr<Ad> Loaded(const std::string& unit = "unit") {
    auto ad = Ad::Create(unit);
    Record(*ad);
    ad->LoadAd({});
    Seconds(1.1);
    EXPECT_TRUE(ad->IsLoaded());
    events.clear();
    return ad;
  }

  TestWorld world;
  std::vector<std::string> events;
};

}  // namespace wv::test
