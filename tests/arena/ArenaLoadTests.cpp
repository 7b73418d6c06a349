// Loading and leaving the arena: a broken car template fails the load as a
// whole, and the way back to the menus leaves the advert banner behind.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "ArenaFixture.h"
#include "ads/AdsManager.h"
#include "ads/MobileAdsNetwork.h"
#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdService.h"
#include "arena/PauseMenuManager.h"
#include "arena/PlayerCarSpawner.h"
#include "core/Assets.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "core/Time.h"
#include "input/Input.h"
#include "ui/Ui.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// A car template that cannot be instantiated fails the arena's load, naming the arena
// file, the object and field that name the car, and the template's own object and
// field, instead of leaving an arena without a car.
TEST_F(ArenaTest, ACarThatCannotBeBuiltFailsTheArenaLoadNamingWhere) {
  namespace fs = std::filesystem;
  const fs::path content = world.engine().contentDir();
  // Templates and sounds of this test's own, to spoil.
  for (const char* folder : {"templates", "audio"}) {
    fs::path target = fs::read_symlink(content / folder);
    fs::remove(content / folder);
    fs::copy(target, content / folder, fs::copy_options::recursive);
  }
  std::ofstream(content / "audio/broken.wav") << "RIFF, but nothing of a sound after it";
  const fs::path car = content / "templates/PlayerCar2.json";
  const std::string pristine = [&] {
    std::ifstream in(car);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }();
  struct Case {
    const char* what;
    std::string from, to;
    const char* fault;
  } cases[] = {
      {"a bad sound file", R"("engineClip": "engine")", R"("engineClip": "broken")",
       "field 'engineClip': asset 'broken' cannot be loaded: "},
      {"a bad field", R"("engineClip": "engine")", R"("engineClip": 12)", "field 'engineClip': expected an asset name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = pristine;
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::ofstream(car, std::ios::trunc) << text;
    Assets::ClearCache();
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneNow("WhirlPoolDerby", &err));
    for (const std::string& part :
         {std::string("WhirlPoolDerby.json: object 'PlayerCarSpawner': component 'PlayerCarSpawner': field "
                      "'selectableVehicles[1]': asset 'PlayerCar2' cannot be loaded: "),
          car.string() + ": object 'PlayerCar2", std::string(c.fault)})
      EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
    EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), nullptr);
    EXPECT_FALSE(SceneObject::Find("PlayerCarSpawner")) << "nothing of the arena stays";
  }
}

// Every way from the arena back to the menus hides the gameplay banner first.
TEST_F(ArenaTest, TheWaysBackToTheMenusHideTheBanner) {
  RegisterAdSdkTypes();
  RegisterAdsTypes();
  Settings::Set("ads.network.loadDelay", Value(0.1));
  InstallAdSdk(world.engine());
  HouseAdService::Get()->Force(AdSdk::Network, HouseAdForce{1.0, HouseAdOutcome::Finished, std::nullopt});
  std::string err;
  auto ads = Template::Load("AdsManager", err);
  ASSERT_TRUE(ads) << err;
  ASSERT_TRUE(SceneObject::Instantiate(*ads));
  auto back = [&] {
    Input::InjectBack();
    Steps(2);
  };
  struct Way {
    const char* what;
    bool pressStart;
    std::function<void()> leave;
  } ways[] = {
      {"the back key on the start screen", false, back},
      {"exit from the pause menu", true,
       [&] {
         back();  // pauses
         PlayerCarSpawner* spawner = PlayerCarSpawner::instance;
         ASSERT_TRUE(spawner && spawner->PauseMenu.get() && spawner->PauseMenu->activeSelf());
         spawner->PauseMenu->GetComponent<PauseMenuManager>()->Continue();
         Steps(2);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    LoadArena(way.pressStart);
    Steps(20);
    MobileAdsNetwork* network = MobileAdsNetwork::instance;
    ASSERT_TRUE(network && network->bannerView && network->bannerView->isLoaded());
    AdsManager::instance->RequestBanner();  // as gameplay does
    EXPECT_TRUE(network->bannerView->isVisible());
    way.leave();
    EXPECT_EQ(world.engine().activeScene()->name(), "UIScene");
    EXPECT_FALSE(network->bannerView->isVisible());
  }
  Settings::Clear();
}

// The start screen holds the world nearly still; leaving it by the back key
// must not take that into the menus, whose waits and tweens run on game time.
TEST_F(ArenaTest, TheBackKeyOnTheStartScreenLeavesForTheMenusAtFullSpeed) {
  LoadArena(false);
  Steps(20);
  ASSERT_LT(Time::timeScale(), 0.01f) << "the start screen is up";
  Input::InjectBack();
  Steps(2);
  EXPECT_EQ(world.engine().activeScene()->name(), "UIScene");
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace wv::test
