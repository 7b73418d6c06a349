// The arena stand-in: the player's car at the session's start pose, the mode and
// level on screen, the reset after a fall, and the way back to the menu.
#include <filesystem>
#include <fstream>

#include "ArenaFixture.h"
#include "ads/AdsManager.h"
#include "ads/MobileAdsNetwork.h"
#include "adsdk/AdSdk.h"
#include "adsdk/HouseAdService.h"
#include "core/Assets.h"
#include "arena/ArenaStandIn.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "input/Input.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "ui/Text.h"
#include "ui/Ui.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {
namespace {

ArenaStandIn* StandIn() { return SceneObject::Find("ArenaStandIn")->GetComponent<ArenaStandIn>(); }

// Levels count from 1, and the arena has to be loaded first. For n = 3 the path below Levels is
// Level3/LastKnownPosition.
Transform* LevelStart(int n) {
  return SceneObject::Find("Levels")->transform()->Find("Level" + std::to_string(n) + "/LastKnownPosition");
}

// A car template that cannot be instantiated fails the arena's load, naming the arena
// file, the object and field that name the car, and the template's own object and
// field, instead of leaving an arena without a car.
TEST_F(ArenaTest, ACarThatCannotBeBuiltFailsTheArenaLoadNamingWhere) {
  namespace fs = std::filesystem;
  const fs::path content = world.engine().contentDir();
  // Templates and sounds of this test's own, to spoil.
  for (const char* folder : {"templates", "audio"}) {
    // The content folders are links, so writing through them would spoil the shared originals.
    // Removing the path deletes the link alone, and a real copy takes its place.
    fs::path target = fs::read_symlink(content / folder);
    fs::remove(content / folder);
    fs::copy(target, content / folder, fs::copy_options::recursive);
  }
  // The file exists under the name the template will ask for, so the failure comes from reading
  // the sound and not from a missing file.
  std::ofstream(content / "audio/broken.wav") << "RIFF, but nothing of a sound after it";
  // Swaps the first match of a piece of text in the car's template. The assert makes a case fail
  // loudly if the template no longer contains that text, where otherwise an unspoiled car would be
  // tested.
  auto spoil = [&](const std::string& from, const std::string& to) {
    fs::path file = content / "templates/PlayerCar3.json";
    std::ifstream in(file);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
  };
  // Read once before anything is spoiled; each case starts from this text, so one case's fault
  // does not carry into the next.
  const std::string pristine = [&] {
    std::ifstream in(content / "templates/PlayerCar3.json");
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }();
  // The fault is the last link of the expected message: the first case names a sound that cannot
  // be read, the second puts a number where a name belongs.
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
    std::ofstream(content / "templates/PlayerCar3.json", std::ios::trunc) << pristine;
    spoil(c.from, c.to);
    // Without this, a template or sound cached by an earlier load could be used in place of the
    // changed file.
    Assets::ClearCache();
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneNow("WhirlPoolDerby", &err));
    // The message is checked in pieces, from the arena file down to the faulty field, because
    // other text may stand between them. The list counts from 0, so entry 2 is PlayerCar3. That
    // name's closing quote is left out, so a longer object name matches as well.
    for (const std::string& part :
         {std::string("WhirlPoolDerby.json: object 'ArenaStandIn': component 'ArenaStandIn': field "
                      "'selectableVehicles[2]': asset 'PlayerCar3' cannot be loaded: "),
          (content / "templates/PlayerCar3.json").string() + ": object 'PlayerCar3", std::string(c.fault)})
      EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
    // A failed load must leave neither a registered car nor any half-built arena object behind.
    EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), nullptr);
    EXPECT_FALSE(SceneObject::Find("ArenaStandIn")) << "nothing of the arena stays";
  }
}

TEST_F(ArenaTest, WithoutAProfileTheFirstCarStartsAtTheLevelsStartPose) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  MConstants::CurrentLevelNumber = 3;
  LoadArena();
  Steps(1);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject()->name(), "PlayerCar1(Clone)");
  EXPECT_TRUE(car->canControl);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_EQ(VehicleSettings::behaviour(), BehaviourType::Fun);
  // One frame has passed since the load, so the car is compared with some margin.
  EXPECT_LT((car->transform()->position() - LevelStart(3)->position()).magnitude(), 0.5f);
  auto* label = SceneObject::Find("ArenaHud/ModeLabel")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Mode: LEVEL   Level: 3");
  EXPECT_TRUE(world.log().ContainsExact("Arena: Mode: LEVEL   Level: 3"));
}

TEST_F(ArenaTest, TheProfilesSelectedCarIsTheOneThatStarts) {
  std::string err;
  auto tmpl = Template::Load("PlayerDataController", err);
  ASSERT_TRUE(tmpl) << err;
  SceneObject* store = SceneObject::Instantiate(*tmpl);
  ASSERT_TRUE(store && PlayerDataController::Instance);
  // The store has to outlast the arena load, since the selected car is read from it there.
  SurviveSceneLoads(store);
  // The selection counts from 1: 4 means PlayerCar4, although the arena's own list counts from 0.
  PlayerDataController::Instance->playerData.CurrentSelectedVehicle = 4;
  LoadArena();
  Steps(1);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject()->name(), "PlayerCar4(Clone)");
}

TEST_F(ArenaTest, FreeDrivingStartsAtSomeLevelsStartPose) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  LoadArena();
  Steps(1);
  CarController* car = VehicleRegistry::activePlayerVehicle();
  ASSERT_NE(car, nullptr);
  // Which level's start is picked is not fixed, so the test takes the smallest distance to the 16
  // starts and asks that the car stand at one of them.
  float nearest = 1e9f;
  for (int n = 1; n <= 16; ++n)
    nearest = std::min(nearest, (car->transform()->position() - LevelStart(n)->position()).magnitude());
  EXPECT_LT(nearest, 0.5f);
  // The label still shows the session's level number, which this test leaves as the fixture set
  // it, even though the start pose may be another level's.
  EXPECT_EQ(SceneObject::Find("ArenaHud/ModeLabel")->GetComponent<Text>()->text, "Mode: FREE   Level: 14");
}

TEST_F(ArenaTest, AFallIntoTheLakePutsTheCarBackAtItsStart) {
  LoadArena();
  Steps(1);
  CarController* car = StandIn()->player();
  ASSERT_NE(car, nullptr);
  car->Teleport({0, -1, 200}, Quaternion::identity());  // over the water
  int frames = 0;
  // The car starts at y = -1, so reaching 0 or more means it was put back. The limit of 200 frames
  // ends the loop if that never happens, and the position check below then fails.
  while (car->transform()->position().y < 0 && frames < 200) {
    Steps(1);
    ++frames;
  }
  Steps(5);
  EXPECT_LT((car->transform()->position() - LevelStart(14)->position()).magnitude(), 1.0f);
  // A low speed a few frames later shows that the car did not keep its speed from the fall.
  EXPECT_LT(car->speed(), 5);
}

TEST_F(ArenaTest, TheBackKeyGoesBackToTheMenu) {
  LoadArena();
  Steps(2);
  EXPECT_EQ(world.engine().activeScene()->name(), "WhirlPoolDerby");
  Input::InjectBack();
  Steps(2);
  EXPECT_EQ(world.engine().activeScene()->name(), "UIScene");
}

TEST_F(ArenaTest, TheBackKeyHidesTheBannerOnTheWayToTheMenu) {
  // The ad types must be registered before the AdsManager template is loaded, since the template
  // names them as components.
  RegisterAdSdkTypes();
  RegisterAdsTypes();
  // Stored before the ad SDK is installed and the manager created, so that the first banner
  // request already uses the short delay.
  Settings::Set("ads.network.loadDelay", Value(0.1));
  InstallUi(world.engine());
  InstallAdSdk(world.engine());
  HouseAdService::Get()->Force(AdSdk::Network, HouseAdForce{1.0, HouseAdOutcome::Finished, std::nullopt});
  std::string err;
  auto ads = Template::Load("AdsManager", err);
  ASSERT_TRUE(ads) << err;
  ASSERT_TRUE(SceneObject::Instantiate(*ads));
  LoadArena();
  Steps(20);
  MobileAdsNetwork* network = MobileAdsNetwork::instance;
  // Loading does not show the banner. It has to be loaded here so that the request below can make
  // it visible at once, with no frame in between.
  ASSERT_TRUE(network && network->bannerView && network->bannerView->isLoaded());
  AdsManager::instance->RequestBanner();  // as gameplay does
  EXPECT_TRUE(network->bannerView->isVisible());
  Input::InjectBack();
  Steps(2);
  EXPECT_EQ(world.engine().activeScene()->name(), "UIScene");
  // The banner is read after the arena has gone, so this also relies on the ad objects outlasting
  // the scene change.
  EXPECT_FALSE(network->bannerView->isVisible());
  // Settings are shared by the whole process, so the delay stored above is taken back.
  Settings::Clear();
}

}  // namespace
}  // namespace wv::test
