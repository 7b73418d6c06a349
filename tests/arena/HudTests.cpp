// The HUD manager as the keeper of the player's state: kills against the
// enemy total with reserve cars entering, the damage lock, the wreck, the
// health pack's placement, and what the revive offer leads to.
#include "SessionFixture.h"
#include "ads/AdsManager.h"
#include "adsdk/HouseAdService.h"
#include "arena/HUDController.h"
#include "combat/Homing.h"
#include "combat/MissileShoot.h"
#include "core/TypeRegistry.h"
#include "input/Input.h"
#include "arena/ReviveMenuManager.h"
#include "audio/SoundMixer.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "physics/Rigidbody.h"
#include "profile/ObjectPool.h"
#include "ui/Text.h"
#include "vehicle/CarEffects.h"

namespace wv::test {
namespace {


TEST_F(SessionTest, TwoKillsWithinHalfASecondSendInOneReserveAndTheNextKillTheFollowingOne) {
  Boot({.reserves = 2});
  HudMenuManager::TotalEnemiesToKill = 4;  // two live cars, two reserves
  hud()->EnemyKilled();
  Seconds(0.2);
  hud()->EnemyKilled();  // still within the first kill's half second: the same car is chosen
  Seconds(0.6);
  EXPECT_TRUE(reserve(0)->activeSelf());
  EXPECT_FALSE(reserve(1)->activeSelf());
  ASSERT_EQ(levels()->reserveEnemiesList.size(), 1u);
  // It entered at a spawn point more than 10 m away and out of the player's 40 degree view:
  // of the four, the ones to the sides and behind qualify, the first of the nearest wins.
  EXPECT_EQ(reserve(0)->transform()->position(), Vector3(30, 0.6f, 0));
  hud()->EnemyKilled();
  Seconds(0.6);
  EXPECT_TRUE(reserve(1)->activeSelf());
  EXPECT_FALSE(MConstants::isGameOver);
  hud()->EnemyKilled();  // the fourth: the level is won
  EXPECT_TRUE(MConstants::isGameOver);
  EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(SessionTest, TheWinningKillStopsTheClockFreezesTheCarAfterOneAndAHalfSecondsAndOpensTheResultsAfterFour) {
  Boot();
  HudMenuManager::TotalEnemiesToKill = 1;
  Seconds(2);
  hud()->EnemyKilled();
  float clock = timer()->time;
  Seconds(1.4);
  EXPECT_EQ(timer()->time, clock);
  EXPECT_FALSE(car()->rigidbody()->isKinematic);
  Seconds(0.2);
  EXPECT_TRUE(car()->rigidbody()->isKinematic);
  Seconds(2.3);
  EXPECT_FALSE(shown("Results"));
  Seconds(0.2);
  EXPECT_TRUE(shown("Results"));
  EXPECT_TRUE(shown("Results/Won"));
}

TEST_F(SessionTest, AHitInTheSecondsBeforeTheResultsCannotTurnAWinIntoALoss) {
  Boot();
  HudMenuManager::TotalEnemiesToKill = 1;
  hud()->currentHealth = 10;
  hud()->EnemyKilled();
  Seconds(1);
  hud()->doDamage(50);  // a ram after the last kill
  EXPECT_EQ(hud()->currentHealth, 10);
  Seconds(4);
  EXPECT_TRUE(MConstants::isPlayerWin);
  EXPECT_TRUE(shown("Results/Won"));
  EXPECT_FALSE(shown("Results/Failed"));
}

TEST_F(SessionTest, FreeDrivingNeverWinsByKillsAndEveryKillSendsTheNextReserve) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  Boot({.reserves = 2});
  HudMenuManager::TotalEnemiesToKill = 1;
  hud()->EnemyKilled();
  Seconds(0.6);
  hud()->EnemyKilled();
  Seconds(0.6);
  EXPECT_FALSE(MConstants::isGameOver);
  EXPECT_TRUE(reserve(0)->activeSelf());
  EXPECT_TRUE(reserve(1)->activeSelf());
}

TEST_F(SessionTest, HealthAtZeroWrecksTheCarAndWithoutAVideoTheResultsOpenThreeSecondsLaterAsALoss) {
  Boot();
  CarEffects* fx = car()->GetComponent<CarEffects>();
  ASSERT_TRUE(fx);
  hud()->doDamage(60);
  EXPECT_NEAR(fx->damage, 0.6f, 1e-4f) << "the car smokes as its health falls";
  EXPECT_FALSE(fx->wrecked());
  hud()->doDamage(40);  // exactly 0
  EXPECT_TRUE(fx->wrecked()) << "charred and burning";
  EXPECT_FALSE(hud()->isDamageEnabled);
  hud()->doDamage(10);
  EXPECT_EQ(hud()->currentHealth, 0);
  Seconds(2.9);
  EXPECT_FALSE(shown("Results"));
  Seconds(0.2);
  EXPECT_TRUE(shown("Results/Failed"));
  EXPECT_TRUE(MConstants::isGameOver);
  EXPECT_FALSE(MConstants::isPlayerWin);
  EXPECT_TRUE(world.log().ContainsExact("GameOver"));
}

TEST_F(SessionTest, AHealthPackIsPlacedInFrontOnceHealthFallsBelowFiftyAndOnlyOncePerLevel) {
  Boot();
  ObjectPool* pool = ObjectPool::instance;
  ASSERT_EQ(pool->IdleCount("HealthPack"), 2);
  hud()->doDamage(50);  // exactly 50: no pack
  EXPECT_EQ(pool->IdleCount("HealthPack"), 2);
  hud()->doDamage(1);
  EXPECT_EQ(pool->IdleCount("HealthPack"), 1);
  EXPECT_TRUE(levels()->isHealthKitShown);
  // The spawn point straight ahead (0, 0.6, 30): more than sqrt(80) away, inside the 40 degree cone.
  SceneObject* pack = nullptr;
  Engine::Get().ForEachObject([&](SceneObject* o) {
    if (o->name() == "HealthPack" && o->activeInHierarchy()) pack = o;
  });
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->transform()->position(), Vector3(0, 0.6f, 30));
  hud()->doDamage(5);
  EXPECT_EQ(pool->IdleCount("HealthPack"), 1) << "one pack per level";
}

TEST_F(SessionTest, WithNoSpawnPointInFrontThePackWaitsAndItsChanceIsNotUsedUp) {
  // Only points behind and beside the player, or too near ahead.
  Boot({.spawnPoints = {{0, 0.6f, -30}, {30, 0.6f, 0}, {0, 0.6f, 8}}});
  hud()->doDamage(60);
  EXPECT_FALSE(levels()->isHealthKitShown);
  EXPECT_EQ(ObjectPool::instance->IdleCount("HealthPack"), 2);
  // The player turns round: the point behind is now ahead, and the next change places a pack.
  car()->Teleport(car()->transform()->position(), Quaternion::Euler(0, 180, 0));
  hud()->doDamage(1);
  EXPECT_TRUE(levels()->isHealthKitShown);
  EXPECT_EQ(ObjectPool::instance->IdleCount("HealthPack"), 1);
}

TEST_F(SessionTest, DrivingIntoAHealthPackAddsThirtyWithNoCapAndReturnsItToThePool) {
  Boot();
  hud()->doDamage(55);
  ASSERT_EQ(ObjectPool::instance->IdleCount("HealthPack"), 1);
  car()->Teleport({0, 0.6f, 28}, Quaternion::identity());
  Seconds(0.3);
  EXPECT_EQ(hud()->currentHealth, 75);
  EXPECT_EQ(ObjectPool::instance->IdleCount("HealthPack"), 2);
  hud()->AddHealth(40);
  EXPECT_EQ(hud()->currentHealth, 115) << "no upper limit";
}

TEST_F(SessionTest, ARevivePaidByAVideoBringsThePlayerBackWithFullHealthTheSoundOnAndDamageOffForTwoSeconds) {
  Boot({.ads = true});
  ASSERT_TRUE(AdsManager::instance && AdsManager::instance->isAdReady());
  hud()->doDamage(100);
  Seconds(3.1);
  ASSERT_TRUE(shown("Revive"));
  EXPECT_FALSE(shown("Results"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
  EXPECT_EQ(SoundMixer::volume(), 0);
  SceneObject::Find("Hud")->transform()->Find("Revive")->gameObject()->GetComponent<ReviveMenuManager>()->YesRevive();
  EXPECT_TRUE(AdsManager::isRevive);
  // The video plays 2 s; when it finishes the revive is paid.
  world.Step(150, 0.02);
  EXPECT_FALSE(HouseAdService::Get()->isShowing());
  EXPECT_FALSE(AdsManager::isRevive);
  EXPECT_EQ(hud()->currentHealth, 100);
  EXPECT_FALSE(car()->GetComponent<CarEffects>()->wrecked()) << "the revived car is whole again";
  EXPECT_EQ(car()->GetComponent<CarEffects>()->damage, 0);
  EXPECT_FALSE(MConstants::isGameOver);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(SoundMixer::volume(), 1) << "the sound setting holds again after the revive offer";
  EXPECT_LT((car()->transform()->position() - Vector3(5, 0.6f, -10)).magnitude(), 1.0f) << "at the reset point";
  hud()->doDamage(10);
  EXPECT_EQ(hud()->currentHealth, 100) << "no damage in the 2 s after a revive";
  Seconds(2.1);
  hud()->doDamage(10);
  EXPECT_EQ(hud()->currentHealth, 90);
}

TEST_F(SessionTest, DecliningTheReviveOpensTheResultsAsALossWithTheSoundAsThePlayerSetIt) {
  Boot({.ads = true});
  profile().isSoundOn = false;
  hud()->doDamage(100);
  Seconds(3.1);
  ASSERT_TRUE(shown("Revive"));
  SceneObject::Find("Hud")->transform()->Find("Revive")->gameObject()->GetComponent<ReviveMenuManager>()->NoRevive();
  EXPECT_TRUE(shown("Results/Failed"));
  EXPECT_EQ(SoundMixer::volume(), 0);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(SessionTest, CurrencyPickUpsAddOnlyWhatTheRunningTotalGrewBy) {
  Boot();
  SceneObject* o = SceneObject::Create("Notices");
  HUDController* notices = o->AddComponent<HUDController>();
  world.Step(1, 0.02);
  int gold = profile().PlayerGold;
  hud()->onCurrencyChanged.Invoke(20);
  hud()->onCurrencyChanged.Invoke(50);  // the car's running total after a pick-up of 30
  EXPECT_EQ(profile().PlayerGold, gold + 50);
  notices->UpdatePickUpCurrency(50);  // the same total again adds nothing
  EXPECT_EQ(profile().PlayerGold, gold + 50);
}

TEST_F(SessionTest, APickUpNoticeShowsTheItemAndFadesOutOverItsLastHalfSecond) {
  Boot();
  SceneObject* line = SceneObject::Create("Line");
  Text* text = line->AddComponent<Text>();
  text->color = Color(1, 0.5f, 0, 1);
  SceneObject* o = SceneObject::Create("Notices");
  o->SetActive(false);
  HUDController* notices = o->AddComponent<HUDController>();
  notices->m_PickupInfoText = text;
  o->SetActive(true);
  world.Step(1, 0.02);
  hud()->bombCollected();
  EXPECT_EQ(text->text, "Missile collected.");
  EXPECT_TRUE(line->activeSelf());
  Seconds(1.4);
  EXPECT_FLOAT_EQ(text->color.a, 1);
  Seconds(0.35);
  EXPECT_GT(text->color.a, 0.2f);
  EXPECT_LT(text->color.a, 0.8f);
  Seconds(0.3);
  EXPECT_FALSE(line->activeSelf());
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(SessionTest, FreeDrivingShowsTheBestAirTimeInsteadOfHealthAndOffersARefuelEveryFiveMinutes) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  Boot({.ads = true});
  SceneObject* best = SceneObject::Create("Best");
  SceneObject* health = SceneObject::Create("Health");
  SceneObject* refuel = SceneObject::Create("Refuel");
  refuel->SetActive(false);
  hud()->topAirTime = best;
  hud()->health = health;
  hud()->refulMechanism = refuel;
  hud()->Start();  // as the HUD starts with these panels
  EXPECT_TRUE(best->activeSelf());
  EXPECT_FALSE(health->activeSelf());
  Seconds(299);
  EXPECT_FALSE(refuel->activeSelf());
  Seconds(1.5);
  EXPECT_TRUE(refuel->activeSelf());
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// Missiles flying now.
int Flying() {
  int n = 0;
  for (Homing* h : FindObjectsOfType<Homing>()) n += h->isActiveAndEnabled();
  return n;
}

TEST_F(SessionTest, TheFireButtonAndKeyLaunchFromTheCarsMuzzleWhileMissilesAreLeft) {
  Boot();
  SceneObject* button = SceneObject::Create("FireButton");
  hud()->missileButton = button;
  auto* launcher = car()->GetComponent<MissileShoot>();
  ASSERT_TRUE(launcher);
  EXPECT_EQ(MissileShoot::instance, launcher) << "the car's launcher is the one created last";
  hud()->RefreshMissileStats();
  EXPECT_TRUE(button->activeSelf());
  hud()->Fire();
  EXPECT_EQ(Flying(), 1);
  EXPECT_EQ(hud()->MissileCount, 1);
  Input::InjectKey(KeyCode::Space, true);
  world.Step(1, 0.02);
  Input::InjectKey(KeyCode::Space, false);
  world.Step(1, 0.02);
  EXPECT_EQ(Flying(), 2);
  EXPECT_EQ(hud()->MissileCount, 0);
  EXPECT_FALSE(button->activeSelf());
  hud()->Fire();
  EXPECT_EQ(Flying(), 2) << "none left";

  // A car without a launcher: no fire button, and nothing is used up.
  DestroyImmediate(launcher);
  EXPECT_EQ(MissileShoot::instance, nullptr);
  hud()->MissileCount = 2;
  hud()->RefreshMissileStats();
  EXPECT_FALSE(button->activeSelf());
  hud()->Fire();
  EXPECT_EQ(hud()->MissileCount, 2);
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

// Free and tricks modes have nothing to wreck: no "WRECKED 0 / 0" panel there.
TEST_F(SessionTest, TheKillsPanelShowsOnlyWhileThereIsSomethingToWreck) {
  Boot();
  SceneObject* panel = SceneObject::Create("KillsBack");
  hud()->killsPanel = panel;
  for (int total : {0, 3, 0}) {
    HudMenuManager::TotalEnemiesToKill = total;
    Seconds(0.1);
    EXPECT_EQ(panel->activeSelf(), total > 0) << total;
  }
}

}  // namespace
}  // namespace wv::test
