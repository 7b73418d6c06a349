// A vehicle switch: the player carries on in another car, and nothing keeps
// driving, following or ramming the car left behind.
#include "EnemyCarFixture.h"
#include "SessionFixture.h"
#include "arena/HudMenuManager.h"
#include "arena/NosController.h"
#include "arena/PlayerCarHooks.h"
#include "combat/PlayerDamage.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// Hands the player from one car to another, by calling switchVehicle and by putting the car into a
// trigger zone, then checks who holds control. The objects below reach the session scene through
// extraObjects, which Start sets before Boot; the leading comma continues the scene's object list.
// What must change together is the shared record of the current car, kept by the registry, the
// spawner, the level manager, PlayerDamage and the HUD. The yard test changes cars through the
// registry alone and watches an enemy's target, and the last test follows the nitro effects on a
// single car.
const char* const kParked = R"(,
  {"name": "Parked", "template": "PlayerCar3", "position": [20, 0.8, 0]},
  {"name": "Zone", "layer": "Trigger", "position": [0, 1.5, 30], "components": [
    {"$type": "BoxCollider", "isTrigger": true, "size": [10, 3, 4]}, {"$type": "VehicleSwitcher", "currentCarController": "Parked"}]},
  {"name": "Curtains", "components": [{"$type": "Canvas"}], "children": [{"name": "Curtain", "active": false,
    "components": [{"$type": "Image", "color": [0, 0, 0, 1]}, {"$type": "CurtainFade", "duration": 0.5}]}]})";

class Switch : public SessionTest {
 protected:
  void Start() {
    extraObjects = kParked;
    Boot();
    parked = SceneObject::Find("Parked")->GetComponent<CarController>();
    zone = SceneObject::Find("Zone");
    curtain = SceneObject::Find("Curtains")->transform()->Find("Curtain")->gameObject();
    // The HUD is given this curtain so the tests can watch it; as it starts inactive, finding it
    // active shows that the switch played the fade.
    hud()->BlackCurtain = curtain;
  }
  CarController* parked = nullptr;
  SceneObject *zone = nullptr, *curtain = nullptr;
};

TEST_F(Switch, TheOldCarGoesForGoodAndEverythingFollowsTheNewOne) {
  Start();
  CarController* old = car();
  ASSERT_NE(old, parked);
  PlayerCarSpawner::instance->switchVehicle(parked);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), parked);
  EXPECT_TRUE(parked->canControl);
  EXPECT_FALSE(old->gameObject()->activeSelf());
  EXPECT_FALSE(old->canControl) << "not controllable behind the new car's back";
  // Activating a car could hand control back to it, so the old one is switched on briefly and then
  // off again, as the switch left it.
  old->gameObject()->SetActive(true);
  EXPECT_FALSE(old->canControl) << "not even when it is switched on again";
  old->gameObject()->SetActive(false);
  EXPECT_EQ(levels()->player.get(), parked->transform());
  EXPECT_EQ(PlayerCarSpawner::instance->Player.get(), parked->gameObject());
  EXPECT_EQ(PlayerDamage::instance, parked->GetComponent<PlayerDamage>()) << "its ramming values count now";
  EXPECT_NE(parked->GetComponent<PlayerCarHooks>(), nullptr);
  EXPECT_NE(parked->GetComponent<NosController>(), nullptr);
  // The HUD reads the new car.
  parked->rigidbody()->SetVelocity({0, 0, 10});
  world.Step(1, 0.02);
  EXPECT_NEAR(HudMenuManager::PlayerSpeed, parked->speed(), 1.0f);
  // 10 m/s is 36 km/h, so a reading above 30 needs both the new car and km/h.
  EXPECT_GT(HudMenuManager::PlayerSpeed, 30);
}

TEST_F(Switch, AZoneSwitchesReplaysTheCurtainAndGoes) {
  Start();
  // This is inside the zone, which spans z 28 to 32 and x -5 to 5.
  car()->Teleport({0, 0.6f, 30}, Quaternion::identity());
  world.Step(2, 0.02);
  EXPECT_EQ(car(), parked);
  EXPECT_TRUE(curtain->activeSelf()) << "the fade plays again";
  EXPECT_FALSE(zone->activeSelf());
  // These 30 steps last 0.6 s, longer than the 0.5 s fade; the 2 steps before them cover only 0.04
  // s, so the curtain was still up.
  world.Step(30, 0.02);
  EXPECT_FALSE(curtain->activeSelf()) << "faded away";
}

// The enemies' side, in the yard: two real cars of the player, one active.
TEST_F(EnemyCarTest, EnemiesChaseAndRamOnlyThePlayersActiveCar) {
  LoadYard();
  CarController* a = VehicleRegistry::Spawn("PlayerCar1", {-40, 0.8f, -40}, Quaternion::identity(), true, true, true);
  // The inactive car stands 12 m from the enemy and the active one over 50 m away, so choosing the
  // nearest car would fail the test.
  CarController* b = VehicleRegistry::Spawn("PlayerCar2", {0, 0.8f, 12}, Quaternion::identity(), false, false, false);
  ASSERT_TRUE(a && b);
  SAICSmartAICar* enemy = SpawnEnemy(1, {0, 1, 0}, 0, 40, [](SAICSmartAICar& e) { e.FollowPlayer = true; });
  ASSERT_NE(enemy, nullptr);
  Steps(5);
  EXPECT_EQ(enemy->playerMain->transform()->root(), a->transform()) << "the active car, not the first tagged one";
  // Rammed hard, the parked car is not the player: nobody is hurt.
  HudMenuManager* hud = HudMenuManager::instance;
  float health = hud->currentHealth;
  // This puts the enemy 8 m short of the parked car, which it covers in about half a second at 15
  // m/s.
  enemy->transform()->SetPositionAndRotation({0, 1, 4}, Quaternion::identity());
  enemy->rigid->SetVelocity({0, 0, 15});
  Steps(30);
  EXPECT_EQ(hud->currentHealth, health);
  EXPECT_EQ(enemy->HP, 100);
  // The player takes the other car: the enemy follows that one.
  VehicleRegistry::RegisterPlayerVehicle(b);
  // The enemy must notice the change while running; a target fixed when it spawned would still be
  // the first car.
  Steps(2);
  EXPECT_EQ(enemy->playerMain->transform()->root(), b->transform());
}

}  // namespace
}  // namespace wv::test

namespace wv::test {
namespace {

TEST_F(SessionTest, TheNitroFlamesShowInPlaceOfTheExhaustWhileTheNitroBurns) {
  Boot();
  CarController* c = car();
  ASSERT_NE(c->GetComponent<NosController>(), nullptr) << "added to the player's car";
  SceneObject* flames = c->transform()->Find("NitroFlames")->gameObject();
  SceneObject* exhaust = c->transform()->Find("Exhaust")->gameObject();
  world.Step(2, 0.02);
  EXPECT_FALSE(flames->activeSelf());
  EXPECT_TRUE(exhaust->activeSelf());
  c->externalController = true;
  c->gasInput = 1;
  c->nitroInput = 1;
  world.Step(10, 0.02);
  // A boost above 1 proves that the nitro burns, without which the flame checks below would say
  // nothing.
  ASSERT_GT(c->boostInput(), 1);
  EXPECT_TRUE(flames->activeSelf());
  EXPECT_FALSE(exhaust->activeSelf());
  // The gas stays at 1, so only the released nitro can bring the exhaust back.
  c->nitroInput = 0;
  world.Step(10, 0.02);
  EXPECT_FALSE(flames->activeSelf());
  EXPECT_TRUE(exhaust->activeSelf());
}

}  // namespace
}  // namespace wv::test
