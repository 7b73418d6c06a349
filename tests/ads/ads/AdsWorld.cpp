#include "AdsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdPanel.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/TypeRegistry.h"
#include "input/Input.h"
#include "math/Random.h"
#include "render/Renderer.h"
#include "ui/Ui.h"

namespace wv::test {

std::vector<std::string>& RewardCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void StandInLevelSelection::UnlockLevel() {
  RewardCalls().push_back("UnlockLevel");
  AdsManager::isUnLockLevel = false;
}

void StandInHud::Revive() {
  AdsManager::isRevive = false;
  RewardCalls().push_back("Revive");
}

// Leaves isRevive alone, so a test that finds the flag cleared after this call knows that the
// manager did it.
void StandInHud::GameOverByNoRevive() { RewardCalls().push_back("GameOverByNoRevive"); }

void StandInMainMenu::showSubMenu(SubMenuNames menuName) {
  RewardCalls().push_back("showSubMenu " + std::to_string(static_cast<int>(menuName)));
}

AdsWorld::AdsWorld(AdsWorldOptions opts) : options(opts) {
  Settings::Clear();
  // Both SDKs get the same timings, which the waits in Boot and PlayOut are chosen to outlast.
  // Changing them means changing those waits too.
  for (const char* sdk : {"network", "video"}) {
    std::string p = std::string("ads.") + sdk + ".";
    Settings::Set(p + "loadDelay", 1.0);
    Settings::Set(p + "showSeconds", 4.0);
    Settings::Set(p + "skipAfter", 2.0);
  }
  Settings::Set("ads.video.androidGameId", Value("G-ANDROID"));
  Random::InitState(3);
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAdSdkTypes();
  RegisterAdsTypes();
  auto& r = TypeRegistry::Get();
  r.ComponentType<StandInLevelSelection>("StandInLevelSelection");
  r.ComponentType<StandInHud>("StandInHud");
  r.ComponentType<StandInMainMenu>("StandInMainMenu");
  InstallInput(world.engine());
  RenderOptions ro;
  ro.headless = true;
  InstallRenderer(world.engine(), ro);
  InstallUi(world.engine());
  InstallAdSdk(world.engine());
  // Set before Boot loads the scene, so the forced outcome already applies to the requests made at
  // start.
  service().Force(AdSdk::Network, options.networkForce);
  service().Force(AdSdk::Video, options.videoForce);
  // The manager's session state lives for the process; each world starts a fresh run.
  AdsManager::count = 2;
  AdsManager::isRevive = false;
  AdsManager::isUnLockLevel = false;
  RewardCalls().clear();
}

AdsWorld::~AdsWorld() { Settings::Clear(); }

void AdsWorld::Boot() {
  // Without the template the scene holds a bare manager and no wrapper, so network() may be null
  // in such a world.
  std::string objects = options.network ? R"({"template": "AdsManager"})"
                                        : R"({"name": "AdsManager", "components": [{"$type": "AdsManager"}]})";
  if (options.menu) objects += R"(, {"name": "Menu", "components": [{"$type": "StandInMainMenu"}]})";
  if (options.levelSelection) objects += R"(, {"name": "Levels", "components": [{"$type": "StandInLevelSelection"}]})";
  if (options.hud) objects += R"(, {"name": "Hud", "components": [{"$type": "StandInHud"}]})";
  // A failed ASSERT ends Boot but not the calling test, which goes on with an unloaded scene.
  ASSERT_TRUE(world.Load(R"({"objects": [)" + objects + "]}"));
  // Just over the 1 s load delay, so loads asked for at start have succeeded or failed by now.
  Seconds(1.1);
}

// Sixty steps make a second. Rounding rather than truncating keeps the count right when the
// product is not exact: 1.1 s gives 66 steps.
void AdsWorld::Seconds(double seconds) { world.Step(static_cast<int>(std::lround(seconds * 60))); }

std::string AdsWorld::Playing() {
  HouseAdPanel* p = service().panel();
  if (!p) return "";
  // The video-ad SDK's adverts offer "SKIP", the advertising SDK's "CLOSE".
  return p->play().buttonLabel == "SKIP" ? "video" : "network";
}

// False as well when there is no wrapper, no banner view or no banner object. An active banner
// under an inactive parent does not count as shown.
bool AdsWorld::BannerShown() {
  MobileAdsNetwork* n = network();
  SceneObject* b = n && n->bannerView ? n->bannerView->bannerObject() : nullptr;
  return b && b->activeInHierarchy();
}

}  // namespace wv::test
