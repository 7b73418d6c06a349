// Menu components in small scenes of their own: the off-road garage, the
// rating prompt, the back controls, the mode indicator and the screenshot keys.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "MenuFixture.h"
#include "app/wreckvale/Modules.h"
#include "core/Application.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "input/DrivingControls.h"
#include "input/Input.h"
#include "menus/GarageOrbitCamera.h"
#include "menus/RateUIMenuManager.h"
#include "menus/ScreenShotTaker.h"
#include "menus/SenstivityController.h"
#include "menus/VehicleMenuManagerOffRoad.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "render/Renderer.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Ui.h"

namespace wv::test {
namespace {

// Runs small menu components in a test engine and checks what they leave behind: which objects are
// active, what the profile holds, the time scale, the addresses opened and whether a quit was
// requested. WithScenes supplies three named scenes that the back-key tests load by name, while
// the other tests hand world.Load a JSON scene of their own. The SmallScene fixture registers
// types and installs input, renderer and UI first; the tests then act, stepping frames where a
// component needs them to react. Some of the state touched is static and outlives the engine, so
// the fixture resets it around the tests.
EngineOptions WithScenes() {
  EngineOptions o;
  o.contentDir = MenuContent(
      {{"WhirlPoolDerby", kArenaStandIn},
       {"Old", R"({"objects": [{"name": "Menu", "components": [{"$type": "MenuManager"}]}]})"},
       {"Quit", R"({"objects": [{"name": "Exit"}, {"name": "Quit", "components": [{"$type": "OnBack", "back": "Exit"}]}]})"}});
  return o;
}

class SmallScene : public ::testing::Test {
 protected:
  // Scenes name their components by type string, so the modules are registered here, before a test
  // body loads anything.
  SmallScene() : world(WithScenes()) {
    app::RegisterModules();
    InstallInput(world.engine());
    InstallRenderer(world.engine(), RenderOptions{});
    InstallUi(world.engine());
    // The list of opened addresses and isShowName are static. Clearing them lets the rating test
    // count from 0 and the garage test see the flag turn true.
    Application::ClearOpenedURLs();
    MConstants::isShowName = false;
    Settings::Set("store.pageAddress", Value("https://store.example/details"));
    Settings::Set("store.packageId", Value("com.wreckvale.game"));
  }
  // Undoes what tests leave in static state: the screenshot test ends with time almost stopped,
  // and the slider test moves the sensitivity to 1. Without this the result of a later test could
  // depend on the order they run in.
  ~SmallScene() override {
    Time::SetTimeScale(1);
    Settings::Clear();
    DrivingControls::sensitivity = 0.3f;
  }
  // Needs a loaded scene that contains the PlayerDataController template; Instance is null without
  // one, as the slider test shows.
  PlayerDataSerializeable& profile() { return PlayerDataController::Instance->playerData; }
  // Key down, a frame, key up, a frame. The second frame lets the release register, so the next
  // Press counts as a new key stroke.
  void Press(KeyCode k) {
    Input::InjectKey(k, true);
    world.Step();
    Input::InjectKey(k, false);
    world.Step();
  }
  TestWorld world;
};

// Three models, an orbit camera and a decoration; the profile store from its template.
const char* kOffRoad = R"({"objects": [
  {"template": "PlayerDataController"},
  {"name": "Camera", "components": [{"$type": "Camera"}, {"$type": "GarageOrbitCamera", "$enabled": false}]},
  {"name": "Zombies", "active": false},
  {"name": "M1", "active": false, "position": [0, 1, 0]},
  {"name": "M2", "active": false, "position": [0, 1.5, 0]},
  {"name": "M3", "active": false, "position": [0, 1, 0]},
  {"name": "Lock", "active": false},
  {"name": "Buy", "active": false},
  {"name": "Price", "components": [{"$type": "Text"}]},
  {"name": "Garage", "active": false, "components": [{"$type": "VehicleMenuManagerOffRoad",
    "GarageCars": ["M1", "M2", "M3"], "carLock": "Lock", "BuyButton": "Buy", "BuyPrice": "Price",
    "garageOrbitCamera": "Camera", "Zombies": "Zombies"}]}]})";

// Follows the garage through opening, browsing, buying and closing. The steps build on each other:
// which car is current, and how long ago it changed, carries over from one block to the next.
TEST_F(SmallScene, TheOffRoadGarageShowsOneModelAtATimeAndStartsOnAnOwnedCar) {
  ASSERT_TRUE(world.Load(kOffRoad));
  // The profile is prepared while the garage object is still inactive, because activating it is
  // what picks the starting car.
  profile().CurrentSelectedVehicle = 3;
  CarRecord(profile(), 3)->isLocked = true;
  SceneObject* garageObject = FindAny("Garage");
  garageObject->SetActive(true);
  auto* garage = garageObject->GetComponent<VehicleMenuManagerOffRoad>();
  auto model = [&](int i) { return FindAny("M" + std::to_string(i)); };
  EXPECT_EQ(garage->maxCars, 3);
  EXPECT_EQ(garage->currentCar, 1);  // car 3 is locked: car 1 instead
  EXPECT_EQ(profile().CurrentSelectedVehicle, 1);
  EXPECT_TRUE(model(1)->activeSelf());
  // M1 is placed at height 1 in the scene and is raised by 0.2 when shown, hence 1.2.
  EXPECT_FLOAT_EQ(model(1)->transform()->position().y, 1.2f);
  EXPECT_TRUE(FindAny("Camera")->GetComponent<GarageOrbitCamera>()->enabled());
  EXPECT_TRUE(FindAny("Zombies")->activeSelf());
  EXPECT_TRUE(MConstants::isShowName);
  EXPECT_FALSE(FindAny("Buy")->activeSelf());

  garage->loadPreviousCar();  // 1 wraps to 3, the last model
  EXPECT_EQ(garage->currentCar, 3);
  EXPECT_FALSE(model(1)->activeSelf());
  EXPECT_TRUE(model(3)->activeSelf());
  EXPECT_TRUE(FindAny("Buy")->activeSelf());  // car 3 is locked
  EXPECT_TRUE(FindAny("Lock")->activeSelf());
  EXPECT_EQ(FindAny("Price")->GetComponent<Text>()->text, std::to_string(CarRecord(profile(), 3)->UnlockPrice));
  garage->loadNextCar();  // within 0.2 s: ignored
  EXPECT_EQ(garage->currentCar, 3);
  // At 60 frames a second 13 frames last about 0.217 s, just past the 0.2 s pause that
  // loadPreviousCar started.
  world.Step(13);
  garage->loadNextCar();
  EXPECT_EQ(garage->currentCar, 1);
  // 10 frames are about 0.167 s, still inside the 0.25 s pause. The 6 frames further down bring
  // the total to 16, about 0.267 s, and the call is accepted again.
  world.Step(10);
  garage->loadNextCar();  // the next-car pause is 0.25 s
  EXPECT_EQ(garage->currentCar, 1);
  world.Step(6);
  garage->loadNextCar();
  EXPECT_EQ(garage->currentCar, 2);
  // Starting from car 2 the four rounds go 3, 1, 2, 3. The 20 frames between calls, about 0.33 s,
  // outlast both pauses.
  for (int round = 0; round < 4; ++round) {  // shown again and again, a model stays 0.2 above its place
    world.Step(20);
    garage->loadNextCar();
  }
  EXPECT_EQ(garage->currentCar, 3);
  world.Step(20);
  garage->loadPreviousCar();
  // M2 has now been shown three times. Its place is 1.5, so the answer stays 1.7; adding 0.2 on
  // each showing would have given 2.1.
  EXPECT_FLOAT_EQ(model(2)->transform()->position().y, 1.7f);

  // The gold equals the price exactly, the boundary case: the purchase must go through and leave
  // 0. Unlock acts on the current car, which is car 2 here.
  profile().PlayerGold = CarRecord(profile(), 2)->UnlockPrice;
  CarRecord(profile(), 2)->isLocked = true;
  garage->Unlock();
  EXPECT_EQ(profile().PlayerGold, 0);
  EXPECT_FALSE(CarRecord(profile(), 2)->isLocked);

  // Deactivating the garage object must undo what activating it switched on: the model, the
  // decoration and the orbit camera.
  garageObject->SetActive(false);
  EXPECT_FALSE(model(2)->activeSelf());
  EXPECT_FALSE(FindAny("Zombies")->activeSelf());
  EXPECT_FALSE(FindAny("Camera")->GetComponent<GarageOrbitCamera>()->enabled());
}

// Sends the prompt through its two pages once per answer. A member function pointer in each case
// lets one loop body serve all three buttons.
TEST_F(SmallScene, TheRatingPromptRemembersOnlyARatingOrANever) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"template": "PlayerDataController"},
    {"name": "Rate", "active": false, "components": [{"$type": "RateUIMenuManager", "UI1": "Rate/Ask", "UI2": "Rate/Rate"}],
     "children": [{"name": "Ask", "active": false}, {"name": "Rate"}]}]})"));
  SceneObject* prompt = FindAny("Rate");
  auto* rate = prompt->GetComponent<RateUIMenuManager>();
  struct Case {
    void (RateUIMenuManager::*answer)();
    bool done;
    // A running total, not a count per case: the list is not cleared between rounds. The answer
    // that opens an address therefore comes last, giving 0, 0, 1.
    size_t opened;
  };
  for (Case c : {Case{&RateUIMenuManager::closeRateUs, false, 0}, Case{&RateUIMenuManager::NeverShoRateUS, true, 0},
                 Case{&RateUIMenuManager::RateUSURL, true, 1}}) {
    // Reset in each round so that the flag checked below comes from this answer and not from the
    // one before.
    profile().isRateUSDone = false;
    prompt->SetActive(true);
    // Opening must also reset the pages, since the previous round left Rate/Rate showing and
    // Rate/Ask hidden.
    EXPECT_TRUE(FindAny("Rate/Ask")->activeSelf());
    EXPECT_FALSE(FindAny("Rate/Rate")->activeSelf());
    rate->enjoyingGame();
    EXPECT_FALSE(FindAny("Rate/Ask")->activeSelf());
    EXPECT_TRUE(FindAny("Rate/Rate")->activeSelf());
    (rate->*c.answer)();
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(profile().isRateUSDone, c.done);
    EXPECT_EQ(Application::openedURLs().size(), c.opened);
  }
  EXPECT_EQ(Application::openedURLs()[0], MConstants::RATE_US());
}

TEST_F(SmallScene, TheArenasBackKeyReturnsToTheMenuScene) {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("WhirlPoolDerby", &err)) << err;
  world.Step(3);
  EXPECT_EQ(world.engine().activeScene()->name(), "WhirlPoolDerby");
  Input::InjectBack();
  world.Step(2);
  EXPECT_EQ(world.engine().activeScene()->name(), "UIScene");
  // The same key quits in the two tests that follow, so a change of scene alone would not be
  // enough here.
  EXPECT_FALSE(world.engine().quitRequested());
}

// The old stand-alone menu and OnBack both quit on the back key (one engine each: quitting ends its frames).
TEST_F(SmallScene, TheOldMenusBackKeyQuits) {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("Old", &err)) << err;
  world.Step(2);
  EXPECT_FALSE(world.engine().quitRequested());
  Input::InjectBack();
  world.Step(2);
  EXPECT_TRUE(world.engine().quitRequested());
  EXPECT_EQ(world.engine().exitCode(), 0);
}

TEST_F(SmallScene, OnBackHidesItsObjectAndQuitsOnTheBackKey) {
  std::string err;
  ASSERT_TRUE(world.engine().LoadSceneNow("Quit", &err)) << err;
  world.Step(2);
  // The component's "back" field names Exit, which starts active and has to be hidden before the
  // key is pressed.
  EXPECT_FALSE(FindAny("Exit")->activeSelf());
  EXPECT_FALSE(world.engine().quitRequested());
  Input::InjectBack();
  world.Step(2);
  EXPECT_TRUE(world.engine().quitRequested());
}

// Stands where the pause menu would be and counts calls to Resume, so the slider test needs no
// real pause menu.
class PauseProbe : public Component {
 public:
  int resumed = 0;
  void Resume() { ++resumed; }
};

TEST_F(SmallScene, TheSensitivitySliderStartsAtOneWithoutAProfileAndResumesThePauseMenu) {
  // Registered before the load because the scene names PauseProbe as a component type. The method
  // is registered by name too, which lets the controller reach a class it knows nothing about.
  TypeRegistry::Get().ComponentType<PauseProbe>("PauseProbe").method("Resume", &PauseProbe::Resume);
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Pause", "components": [{"$type": "PauseProbe"}]},
    {"name": "Slider", "components": [{"$type": "Slider", "minValue": 0.3, "maxValue": 2, "value": 0.5}]},
    {"name": "Sensitivity", "components": [{"$type": "SenstivityController", "slr": "Slider", "pauseMenuManager": "Pause"}]}]})"));
  EXPECT_EQ(PlayerDataController::Instance, nullptr);
  // The scene gives the slider 0.5, so 1 shows that the controller replaced the value, in the
  // slider and in the driving controls alike.
  EXPECT_FLOAT_EQ(FindAny("Slider")->GetComponent<Slider>()->value, 1.0f);
  EXPECT_FLOAT_EQ(DrivingControls::sensitivity, 1.0f);
  FindAny("Sensitivity")->GetComponent<SenstivityController>()->HideFireTutorial();
  EXPECT_EQ(FindAny("Pause")->GetComponent<PauseProbe>()->resumed, 1);
}

TEST_F(SmallScene, TheModeIndicatorHidesItselfInScenesOpenedThroughTheMenus) {
  const char* scene = R"({"objects": [{"name": "Indicator", "components": [{"$type": "IndicatorController"}]}]})";
  ASSERT_TRUE(world.Load(scene));  // no profile store: the indicator stays
  world.Step();
  EXPECT_TRUE(FindAny("Indicator")->activeSelf());
  // The 13 characters skipped are the opening {"objects": [ of the scene text. What remains starts
  // at the indicator object, so the profile template can be put in front of it; changing that
  // opening means changing the 13.
  ASSERT_TRUE(world.Load(std::string(R"({"objects": [{"template": "PlayerDataController"}, )") + (scene + 13)));
  world.Step();
  EXPECT_EQ(profile().CurrentMode, 1);
  EXPECT_FALSE(FindAny("Indicator")->activeSelf());
}

TEST_F(SmallScene, ScreenshotKeysFreezeResumeAndNameShotsByTheSecond) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Shots", "components": [{"$type": "ScreenShotTaker"}]}]})"));
  Press(KeyCode::P);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
  Press(KeyCode::R);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // P and R in one frame: only P acts.
  Input::InjectKey(KeyCode::R, true);
  // R goes in first, so P does not win merely by being injected earlier.
  Input::InjectKey(KeyCode::P, true);
  world.Step();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
  // Both keys are released and a frame passes before S is pressed, so that neither is still held
  // then.
  Input::InjectKey(KeyCode::R, false);
  Input::InjectKey(KeyCode::P, false);
  world.Step();
  Press(KeyCode::S);  // headless: nothing to draw, said plainly
  EXPECT_TRUE(world.log().Contains("Screenshot not saved"));

  // A fixed time keeps the comparison independent of the clock. Names resolve to whole seconds, so
  // t and t + 1 must differ.
  std::time_t t = 1700000000;
  std::string path = ScreenShotTaker::ScreenshotPath(t);
  EXPECT_EQ(path, ScreenShotTaker::ScreenshotPath(t));  // the same second, the same file
  EXPECT_NE(path, ScreenShotTaker::ScreenshotPath(t + 1));
  EXPECT_TRUE(std::regex_match(path, std::regex(".*/\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.png")));
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // that the path begins with the data folder.
  EXPECT_EQ(path.rfind(Application::persistentDataPath() + "/", 0), 0u);
}

}  // namespace
}  // namespace wv::test
