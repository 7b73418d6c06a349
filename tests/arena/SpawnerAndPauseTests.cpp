// The player's car spawner (start pose, reset, behaviour preset across a
// reload) and the pause menu (time, sound, and where its buttons lead).
#include "SessionFixture.h"
#include "arena/PauseMenuManager.h"
#include "arena/ReadyToGO.h"
#include "audio/SoundMixer.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/BoxCollider.h"
#include "profile/MConstants.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {
namespace {

// Looked up afresh on each call, because a retry reloads the scene and replaces the menu.
PauseMenuManager* Pause() {
  return SceneObject::Find("Hud")->transform()->Find("Pause")->gameObject()->GetComponent<PauseMenuManager>();
}

TEST_F(SessionTest, TheSelectedCarStartsAtTheLevelsStartPoseAsTheControllablePlayerVehicle) {
  Boot();
  ASSERT_NE(car(), nullptr);
  EXPECT_EQ(car()->gameObject()->name(), "PlayerCar1(Clone)");
  EXPECT_TRUE(car()->canControl);
  EXPECT_TRUE(car()->engineRunning);
  // Boot has already stepped one frame, so the car may have moved slightly from its exact start.
  EXPECT_LT((car()->transform()->position() - Vector3(0, 0.6f, 0)).magnitude(), 0.3f);
  EXPECT_EQ(levels()->player.get(), car()->transform());
}

TEST_F(SessionTest, AResetInTheLevelsModeTurnsTheCarAboutAtTheResetPoint) {
  Boot();
  car()->Teleport({50, 3, 50}, Quaternion::Euler(0, 90, 0));
  PlayerCarSpawner::instance->ResetCar();
  EXPECT_EQ(car()->transform()->position(), Vector3(5, 0.6f, -10));
  // The reset point has no rotation in the scene, so facing back is a half turn from its own
  // forward. The heading of 90 degrees given above matches neither.
  EXPECT_LT(Vector3::Angle(car()->transform()->forward(), Vector3::back()), 0.1f);
}

TEST_F(SessionTest, FallingIntoAnOutOfBoundsVolumePutsTheCarBack) {
  Boot();
  SceneObject* lake = SceneObject::Create("Lake");
  lake->SetTag("SurfaceCollider");
  // The box spans z from 50 to 70 and y from -0.5 to 1.5, so the car teleported to (0, 1, 60)
  // lands inside it.
  lake->transform()->SetPosition({0, 0.5f, 60});
  auto* box = lake->AddComponent<BoxCollider>();
  box->size = {20, 2, 20};
  box->isTrigger = true;
  world.Step(1, 0.02);
  car()->Teleport({0, 1, 60}, Quaternion::identity());
  world.Step(3, 0.02);
  EXPECT_LT((car()->transform()->position() - Vector3(5, 0.6f, -10)).magnitude(), 0.5f);
}

TEST_F(SessionTest, ThePlayersBehaviourChoiceHoldsAcrossTheReloadItCauses) {
  Boot();
  EXPECT_EQ(VehicleSettings::behaviour(), BehaviourType::Fun);
  PlayerCarSpawner::instance->SelectBehavior(1);
  PlayerCarSpawner::instance->InitBehavior();
  world.Step(3, 0.02);
  // The reload replaces the spawner, so the instance is read again and not kept from before.
  ASSERT_NE(PlayerCarSpawner::instance, nullptr);
  EXPECT_EQ(VehicleSettings::behaviour(), BehaviourType::Racing) << "the reloaded arena keeps the player's choice";
  // This static field is not among those the fixture resets, so the test puts it back itself.
  PlayerCarSpawner::playerBehaviour = BehaviourType::Fun;
}

TEST_F(SessionTest, PausingSlowsTheWorldAndMutesItAndResumingGivesBackTheTimeScaleItHad) {
  Boot();
  PlayerCarSpawner::instance->PauseGame();
  // Slowed to a thousandth, not stopped: 0.02 s of real time still moves the game on by 0.00002 s.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
  EXPECT_EQ(SoundMixer::volume(), 0);
  Pause()->Resume();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(SoundMixer::volume(), 1);
  // Over a slowed world (as the start screen's) the pause gives that scale back, not full speed.
  Time::SetTimeScale(0.0001f);
  // The scale of 0.0001 is lower than the pause's own 0.001, so the pause has to remember it and
  // cannot rebuild it from a fixed value.
  PlayerCarSpawner::instance->PauseGame();
  Pause()->Resume();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
}

TEST_F(SessionTest, TheBackKeyPausesARunningLevelAndResumesIt) {
  Boot();
  // An injected press takes effect in the next frame, hence the step after each one. The second
  // press must work while the clock is slowed.
  Input::InjectBack();
  world.Step(1, 0.02);
  EXPECT_TRUE(shown("Pause"));
  Input::InjectBack();
  world.Step(1, 0.02);
  EXPECT_FALSE(shown("Pause"));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(SessionTest, FromThePauseMenuRetryPlaysTheLevelAgainAndExitGoesToTheGarage) {
  Boot({.level = 3});
  // Damage first, so that full health after the retry can only come from a new attempt. Level 3
  // differs from the default of 1, which would show up if the number were lost.
  hud()->doDamage(30);
  PlayerCarSpawner::instance->PauseGame();
  Pause()->Retry();
  world.Step(2, 0.02);
  EXPECT_EQ(hud()->currentHealth, 100) << "a fresh attempt";
  EXPECT_EQ(MConstants::CurrentLevelNumber, 3);
  EXPECT_EQ(Time::timeScale(), 1);
  PlayerCarSpawner::instance->PauseGame();
  // Despite its name, Continue leaves the arena for UIScene; Resume is the call that goes on with
  // the level.
  Pause()->Continue();
  world.Step(2, 0.02);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "UIScene");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(SoundMixer::volume(), 1);
}

}  // namespace
}  // namespace wv::test
