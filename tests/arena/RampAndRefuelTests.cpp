// Stunt ramps (their camera, slow motion, trick texts, vehicle switch and
// finish flag) and the refuel pause of free driving.
#include "SessionFixture.h"
#include "ads/AdsManager.h"
#include "adsdk/HouseAdService.h"
#include "arena/RampController.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "ui/Text.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/SmoothLookAt.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// A ramp's trigger volume across the way at z = 20 with its camera; a slow-car trigger at
// z = 60; the player's camera; a parked car to switch into.
const char* const kRamps = R"(,
  {"name": "PlayerCam", "components": [{"$type": "Camera"}, {"$type": "PlayerCamera"}]},
  {"name": "Ramp", "layer": "Trigger", "position": [0, 1.5, 20], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [12, 3, 2]},
    {"$type": "RampController", "camera": "Ramp/Cam", "smooth": "Ramp/Cam", "currentTrick": "LOOP"}],
   "children": [{"name": "Cam", "position": [15, 3, 0], "components": [{"$type": "Camera", "depth": 2},
                                                                          {"$type": "SmoothLookAt"}]}]},
  {"name": "SlowTrigger", "layer": "Trigger", "position": [0, 1.5, 60], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [12, 3, 2]}, {"$type": "RampTrigger", "ramp": "Ramp"}]},
  {"name": "Parked", "template": "PlayerCar2", "position": [30, 0.8, 30]})";

class Ramps : public SessionTest {
 protected:
  // The mode is set before Boot so that the session comes up in it. The trick text has to wait
  // until after, since it is hung on the HUD that Boot creates. The player's camera is looked up
  // once and kept, because a jump switches that object off and the tests still ask about it then.
  void Start(MConstants::GAME_MODES mode = MConstants::GAME_MODES::TRICKS) {
    MConstants::CurrentGameMode = mode;
    extraObjects = kRamps;
    Boot();
    trick = SceneObject::Create("Trick")->AddComponent<Text>();
    trick->gameObject()->SetActive(false);
    hud()->trickText = trick;
    player_ = SceneObject::Find("PlayerCam");
  }
  RampController* ramp() { return SceneObject::Find("Ramp")->GetComponent<RampController>(); }
  // Reached through its parent, which stays active while the camera itself is off.
  SceneObject* cam() { return SceneObject::Find("Ramp")->transform()->Find("Cam")->gameObject(); }
  SceneObject* playerCam() { return player_; }
  // The car through the ramp's volume at `kmh` along +z, from z = `from` for `seconds`.
  void Through(float kmh, float from = 8, float seconds = 0.8f) {
    car()->Teleport({0, 0.6f, from}, Quaternion::identity());
    // The default 0.8 s is 40 steps. At 60 km/h, or 16.7 m/s, that is up to 13.3 m, from z = 8
    // into the volume between z = 19 and 21. Once slow motion starts, the same number of steps
    // covers less ground.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      // Set again before each step, so that drag cannot bring the car under the speed being
      // tested.
      car()->rigidbody()->SetVelocity({0, 0, kmh / 3.6f});
      world.Step(1, 0.02);
    }
  }
  Text* trick = nullptr;
  SceneObject* player_ = nullptr;
};

TEST_F(Ramps, BelowTheSpeedThresholdNothingStartsAboveItTheCameraAndSlowMotionDo) {
  Start();
  EXPECT_FALSE(cam()->activeSelf()) << "off until a jump";
  // The slow run comes first: it must leave the ramp untouched, so that the faster one starts from
  // the same state.
  Through(45);
  EXPECT_FALSE(ramp()->isCameraSwitched);
  EXPECT_FALSE(cam()->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(hud()->tricksShown, 0);
  Through(60);
  EXPECT_TRUE(ramp()->isCameraSwitched);
  EXPECT_TRUE(cam()->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
  EXPECT_FALSE(playerCam()->activeSelf()) << "the player's camera gives way";
  EXPECT_EQ(cam()->GetComponent<SmoothLookAt>()->target.get(), car()->transform()) << "aimed at the car";
  // The name comes from currentTrick in the scene data, with " Trick" put after it.
  EXPECT_EQ(trick->text, "LOOP Trick");
  EXPECT_TRUE(trick->gameObject()->activeSelf());
}

TEST_F(Ramps, SlowMotionLastsFourSecondsOfGameTimeAndARunThroughMeanwhileCountsNothing) {
  Start();
  car()->Teleport({0, 0.6f, 8}, Quaternion::identity());
  int frames = 0;
  // Stepped singly rather than with Through, to stop on the very step that starts the camera. The
  // cap of 100 steps is 2 s, well over the 0.66 s needed for 11 m, and keeps a ramp that never
  // fires from hanging the test.
  while (!ramp()->isCameraSwitched && frames++ < 100) {
    car()->rigidbody()->SetVelocity({0, 0, 60 / 3.6f});
    world.Step(1, 0.02);
  }
  ASSERT_TRUE(ramp()->isCameraSwitched);
  // Both clocks are read at the same step, so the two durations below measure the same stretch.
  const float game0 = Time::time(), real0 = Time::realtimeSinceStartup();
  // Back through while the camera runs: ignored.
  Through(60, 8, 0.5f);
  EXPECT_EQ(hud()->tricksShown, 1);
  while (ramp()->isCameraSwitched && Time::time() - game0 < 10) world.Step(1, 0.02);
  // At a time scale of 0.75 a step of 0.02 s moves game time by 0.015 s, so the end can only be
  // met to within a step. The same 4 s last 4 / 0.75, about 5.33 s, on the real clock.
  EXPECT_NEAR(Time::time() - game0, 4.0f, 0.03f) << "game time";
  EXPECT_NEAR(Time::realtimeSinceStartup() - real0, 4.0f / 0.75f, 0.05f) << "real time, under slow motion";
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(cam()->activeSelf());
  EXPECT_TRUE(playerCam()->activeSelf());
  EXPECT_FALSE(cam()->GetComponent<SmoothLookAt>()->enabled());
  Through(60);
  EXPECT_TRUE(ramp()->isCameraSwitched) << "ready again";
  EXPECT_EQ(hud()->tricksShown, 2);
}

TEST_F(Ramps, TheTrickTextIsShownOnlyInTheTricksModeAndNeverForATrickOfNone) {
  struct Case {
    MConstants::GAME_MODES mode;
    MConstants::TRICKS trick;
    const char* text;  // "" for none
  };
  using M = MConstants::GAME_MODES;
  using T = MConstants::TRICKS;
  const Case cases[] = {{M::TRICKS, T::FLIP, "FLIP Trick"}, {M::TRICKS, T::JUMP, "JUMP Trick"},
                        {M::TRICKS, T::NONE, ""},           {M::FREE, T::LOOP, ""},
                        {M::LEVEL, T::BUCKET, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(RampController::TrickName(c.trick) + " in mode " + std::to_string(static_cast<int>(c.mode)));
    // A fresh boot for each case brings back a tricksShown of 0 and a camera that is not running.
    Start(c.mode);
    ramp()->currentTrick = c.trick;
    Through(60);
    EXPECT_TRUE(ramp()->isCameraSwitched) << "the camera runs in every mode";
    // An empty text has the terminator as its first character, so it stands for a count of 0.
    EXPECT_EQ(hud()->tricksShown, c.text[0] ? 1 : 0);
    // A hidden label counts as no text, whatever string it still holds.
    EXPECT_EQ(trick->gameObject()->activeSelf() ? trick->text : "", c.text);
  }
}

TEST_F(Ramps, ItsSeparateTriggerStartsTheCameraAtAnySpeed) {
  Start();
  // Starting at z = 50 leaves the ramp's own volume at z = 20 behind, so just the separate trigger
  // at z = 60 can start the camera. The speed is far below the 45 km/h that did nothing at the
  // ramp itself.
  Through(25, 50, 2.5f);
  EXPECT_TRUE(ramp()->isCameraSwitched);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
  EXPECT_EQ(hud()->tricksShown, 0) << "names no trick";
}

TEST_F(Ramps, AFinishRampMarksTheLevelWonEvenInFreeDriving) {
  Start(MConstants::GAME_MODES::FREE);
  ramp()->isFinishPoint = true;
  // Makes sure the flag was down after Boot, so that the ramp is what raises it.
  ASSERT_FALSE(MConstants::isPlayerWin);
  Through(60);
  EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(Ramps, AVehicleSwitchRampHandsThePlayerItsCarAndAimsTheCameraThere) {
  Start();
  // Kept because car() returns the new car after the switch.
  CarController* before = car();
  CarController* parked = SceneObject::Find("Parked")->GetComponent<CarController>();
  ramp()->isVehicleSwitcher = true;
  ramp()->currentCarController = {parked};
  Through(60);
  EXPECT_EQ(car(), parked);
  EXPECT_EQ(ramp()->Target.get(), parked->gameObject());
  EXPECT_EQ(cam()->GetComponent<SmoothLookAt>()->target.get(), parked->transform());
  EXPECT_FALSE(before->gameObject()->activeSelf());
  // With no cars to choose from, only the camera runs.
  ramp()->ResetCamera();
  // The reset above matters: the first run's camera would still be on, and the last check would
  // pass without a second start. isVehicleSwitcher stays set, so the empty list alone is what
  // prevents a switch.
  ramp()->currentCarController.clear();
  car()->Teleport({0, 0.6f, 8}, Quaternion::identity());
  Through(60);
  EXPECT_EQ(car(), parked);
  EXPECT_TRUE(ramp()->isCameraSwitched);
}

// The refuel pause: a panel under the HUD that freezes the game for 3 s of real time.
class Refuel : public SessionTest {
 protected:
  void Start(bool ads) {
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    extraObjects = R"(, {"name": "Panels", "children": [
        {"name": "Refuel", "active": false, "components": [{"$type": "RefuleMechanism"}]}]})";
    Boot({.ads = ads});
    world.Step(100, 0.02);  // the adverts asked for at the start have loaded
    // The panel starts inactive, so it is reached through its active parent.
    panel = SceneObject::Find("Panels")->transform()->Find("Refuel")->gameObject();
    hud()->refulMechanism = panel;
  }
  SceneObject* panel = nullptr;
};

TEST_F(Refuel, WithAnAdvertReadyTheGameFreezesForThreeRealSecondsThenTheAdvertPlays) {
  Start(true);
  hud()->checkForRefueling();
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  float gameBefore = Time::time();
  // 145 steps end at 2.9 s and the 10 further on at 3.1 s, one on each side of the 3 s wait.
  world.Step(145, 0.02);  // 2.9 s of real time
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Time::time(), gameBefore) << "the game stands still";
  EXPECT_FALSE(HouseAdService::Get()->isShowing());
  world.Step(10, 0.02);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(HouseAdService::Get()->isShowing()) << "the placement advert";
  world.Step(300, 0.02);  // it plays out and time comes back
  EXPECT_FALSE(HouseAdService::Get()->isShowing());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_GT(Time::time(), gameBefore);
}

TEST_F(Refuel, WithoutAnAdvertThePanelNeverOpensAndWithTheAdManagerGoneItClosesWithoutOne) {
  Start(false);
  hud()->checkForRefueling();
  EXPECT_FALSE(panel->activeSelf()) << "no ad manager: no refuel pause";
  // Opened while there is one, which is gone when the wait ends.
  Start(true);
  hud()->checkForRefueling();
  ASSERT_TRUE(panel->activeSelf());
  // Destroyed at once, not at the end of the frame, so the manager is gone for the whole wait.
  DestroyImmediate(AdsManager::instance->gameObject());
  world.Step(155, 0.02);
  EXPECT_FALSE(panel->activeSelf());
  // No advert plays here to bring time back, so closing the panel has to do it.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(HouseAdService::Get()->isShowing());
}

TEST_F(Refuel, TheBackKeyDoesNotPauseTheGameUnderTheRefuelPause) {
  Start(true);
  hud()->checkForRefueling();
  ASSERT_TRUE(panel->activeSelf());
  Input::InjectBack();
  world.Step(2, 0.02);
  EXPECT_FALSE(shown("Pause"));
  // With the 2 steps before, this makes 3.24 s: the key press did not keep the pause from ending.
  world.Step(160, 0.02);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace wv::test
