#pragma once
// A headless game world with the UI, the house-ad service and the ads
// template, plus small stand-ins for the screens the ad manager pays rewards
// to (level selection, the arena's HUD, the main menu). Adverts load 1 s
// after they are asked for and play 4 s, with their button after 2 s.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/ILevelUnlockTarget.h"
#include "ads/IReviveTarget.h"
#include "ads/ISubMenuHost.h"
#include "ads/MobileAdsNetwork.h"
#include "adsdk/HouseAdService.h"
#include "core/Component.h"
#include "support/TestWorld.h"

namespace wv::test {

// Every call the stand-ins receive, in order.
std::vector<std::string>& RewardCalls();

// Level selection: UnlockLevel clears the level-unlock flag, as the real one does.
class StandInLevelSelection : public Component, public ILevelUnlockTarget {
 public:
  void UnlockLevel() override;
};

// The arena's HUD: Revive clears the revive flag, as the real one does.
class StandInHud : public Component, public IReviveTarget {
 public:
  void Revive() override;
  void GameOverByNoRevive() override;
};

class StandInMainMenu : public Component, public ISubMenuHost {
 public:
  void showSubMenu(SubMenuNames menuName) override;
};

struct AdsWorldOptions {
  bool menu = true;         // a StandInMainMenu in the scene
  bool levelSelection = true;
  bool hud = true;
  bool network = true;      // the ads template (manager and wrapper); else the manager alone
  HouseAdForce networkForce = {}, videoForce = {};  // applied before anything loads
};

class AdsWorld {
 public:
  explicit AdsWorld(AdsWorldOptions options = {});
  ~AdsWorld();

  // Loads the scene and waits until the adverts asked for at start have answered.
  void Boot();
  void Seconds(double seconds);
  // Lets the advert on screen play out.
  void PlayOut() { Seconds(4.5); }

  AdsManager* ads() const { return AdsManager::instance; }
  MobileAdsNetwork* network() const { return MobileAdsNetwork::instance; }
  HouseAdService& service() { return *HouseAdService::Get(); }
  // "video" or "network" for the full-screen advert on screen, "" when none.
  std::string Playing();
  bool BannerShown();

  TestWorld world;
  AdsWorldOptions options;
};

}  // namespace wv::test
