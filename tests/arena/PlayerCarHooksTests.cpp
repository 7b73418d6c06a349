// What the arena adds to the player's car: its speed for the enemies' ram
// rule, the missile contact and air time for the HUD.
#include "SessionFixture.h"
#include "arena/PlayerCarHooks.h"
#include "core/Text.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "profile/MConstants.h"
#include "ui/Text.h"

namespace wv::test {
namespace {

TEST_F(SessionTest, TheCarPublishesItsSpeedEveryPhysicsStep) {
  Boot();
  car()->rigidbody()->SetVelocity({0, 0, 10});
  world.Step(1, 0.02);
  EXPECT_NEAR(HudMenuManager::PlayerSpeed, car()->speed(), 0.5f);
  EXPECT_GT(HudMenuManager::PlayerSpeed, 30);
}

TEST_F(SessionTest, AnythingTaggedMissileThatHitsTheCarTakesTwentyFiveHealth) {
  Boot();
  SceneObject* missile = SceneObject::Create("Missile");
  missile->SetTag("Missile");
  missile->transform()->SetPosition(car()->transform()->position() + Vector3(0, 0.8f, 6));
  missile->AddComponent<SphereCollider>()->radius = 0.3f;
  Rigidbody* body = missile->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({0, 0, -30});
  Seconds(0.5);
  EXPECT_EQ(hud()->currentHealth, 75);
}

class AirTime : public SessionTest {
 protected:
  // Throws the car off a drop of `height` at `kmh` and lets it land.
  void Jump(float kmh, float height = 12) {
    car()->Teleport({0, height, -40}, Quaternion::identity());
    car()->rigidbody()->SetVelocity({0, 0, kmh / 3.6f});
    for (int i = 0; i < 200 && !hooks()->isInAir; ++i) world.Step(1, 0.02);
    shownInAir = air->gameObject()->activeSelf();
    textInAir = air->text;
    Seconds(3);
  }
  PlayerCarHooks* hooks() { return car()->GetComponent<PlayerCarHooks>(); }
  void Texts() {
    air = SceneObject::Create("Air")->AddComponent<Text>();
    air->gameObject()->SetActive(false);
    best = SceneObject::Create("Best")->AddComponent<Text>();
    hud()->AirTimeText = air;
    hud()->BestAirTimeText = best;
  }
  Text *air = nullptr, *best = nullptr;
  bool shownInAir = false;
  std::string textInAir;
};

TEST_F(AirTime, AJumpAboveFiftyIsTimedShownInFreeDrivingAndKeptAsTheBest) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  Boot();
  Texts();
  profile().BestAirTime = 5;
  Jump(80);
  EXPECT_TRUE(shownInAir);
  EXPECT_EQ(textInAir.rfind("AIR TIME ", 0), 0u) << textInAir;
  EXPECT_FALSE(air->gameObject()->activeSelf()) << "hidden on landing";
  // About 1.5 s from 12 m (the wheels hang 0.5 m below the body): a score of about 30.
  EXPECT_GT(profile().BestAirTime, 25);
  EXPECT_LT(profile().BestAirTime, 35);
  EXPECT_EQ(profile().BestAirTime, static_cast<float>(static_cast<int>(profile().BestAirTime))) << "a whole number";
  EXPECT_EQ(best->text, ToText(profile().BestAirTime));
  EXPECT_EQ(hooks()->inAirTime, 0);
}

TEST_F(AirTime, InTheLevelsModeTheTextStaysHiddenButTheBestIsKept) {
  Boot();
  Texts();
  Jump(80);
  EXPECT_FALSE(shownInAir);
  EXPECT_GT(profile().BestAirTime, 25);
}

TEST_F(AirTime, AJumpAtFiftyOrLessIsNotTimed) {
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  Boot();
  Texts();
  Jump(30, 2.5f);  // the speed value stays under 50 all the way down
  EXPECT_FALSE(shownInAir);
  EXPECT_EQ(profile().BestAirTime, 0);
}

}  // namespace
}  // namespace wv::test
