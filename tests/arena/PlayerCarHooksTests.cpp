// What the arena adds to the player's car: its speed for the enemies' ram
// rule, the missile contact, air time for the HUD, the wind and the online push.
#include <cmath>

#include "SessionFixture.h"
#include "arena/PlayerCarHooks.h"
#include "core/Text.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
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

namespace wv::test {
namespace {

// Air time measured exactly: the car is held high above the ground (no
// gravity, so no wheel touches anything) at a steady speed, then set down.
class AirTimeTable : public SessionTest {
 protected:
  void SetUp() override {
    MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
    Boot();
    air = SceneObject::Create("Air")->AddComponent<Text>();
    air->gameObject()->SetActive(false);
    best = SceneObject::Create("Best")->AddComponent<Text>();
    hud()->AirTimeText = air;
    hud()->BestAirTimeText = best;
  }
  PlayerCarHooks* hooks() { return car()->GetComponent<PlayerCarHooks>(); }
  // Airborne for `seconds` at `kmh`; whether the air time showed meanwhile, and its last text.
  std::pair<bool, std::string> Fly(float kmh, float seconds) {
    Rigidbody* body = car()->rigidbody();
    body->useGravity = false;
    car()->Teleport({0, 40, 0}, Quaternion::identity());
    body->SetVelocity({0, 0, kmh / 3.6f});
    bool shown = false;
    std::string last;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
      body->SetVelocity({0, 0, kmh / 3.6f});  // steady, whatever the drag
      world.Step(1, 0.02);
      if (air->gameObject()->activeSelf()) {
        shown = true;
        last = air->text;
      }
    }
    return {shown, last};
  }
  void Land() {
    car()->rigidbody()->useGravity = true;
    car()->Teleport({0, 0.6f, 0}, Quaternion::identity());
    Seconds(0.5);
    ASSERT_GT(car()->groundedWheelCount(), 0);
  }
  Text *air = nullptr, *best = nullptr;
};

TEST_F(AirTimeTable, TheSpeedAndDisplayThresholdsAndTheScore) {
  struct Case {
    float kmh, seconds;
    bool shown;
    float bestLow, bestHigh;  // the score kept (whole airborne seconds x 20; float steps may land one under)
  };
  const Case cases[] = {
      {45, 1.0f, false, 0, 0},    // at 50 km/h or less a flight is not timed
      {55, 0.2f, false, 0, 0},    // 0.25 s or less is not shown, and not kept
      {55, 0.6f, true, 11, 12},   // 0.6 s: a score of 12
      {55, 1.5f, true, 29, 30},   // 1.5 s: 30
      {55, 1.0f, true, 29, 30},   // a shorter jump leaves the best alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.kmh, " km/h for ", c.seconds, " s"));
    auto [shown, text] = Fly(c.kmh, c.seconds);
    EXPECT_EQ(shown, c.shown) << text;
    if (c.shown) {
      EXPECT_EQ(text.rfind("AIR TIME ", 0), 0u) << text;
    }
    Land();
    EXPECT_FALSE(air->gameObject()->activeSelf()) << "hidden on landing";
    EXPECT_GE(profile().BestAirTime, c.bestLow);
    EXPECT_LE(profile().BestAirTime, c.bestHigh);
    EXPECT_EQ(hooks()->inAirTime, 0) << "nothing carried over to the next jump";
  }
  EXPECT_EQ(best->text, ToText(profile().BestAirTime));
  EXPECT_EQ(hooks()->timedJumps, 3);
}

// Air time adds up in steps of 0.02 s; a float sum of 65 of them is a hair
// under 1.3 s, and the whole score shown and kept is still 26, not 25.
TEST_F(AirTimeTable, AFlightOfWholeStepsKeepsItsWholeScore) {
  auto [shown, text] = Fly(55, 1.3f);
  EXPECT_EQ(text, "AIR TIME 26");
  Land();
  ASSERT_NEAR(hooks()->lastAirTime, 1.3f, 1e-4f) << "65 steps timed";
  EXPECT_EQ(profile().BestAirTime, 26);
  EXPECT_EQ(best->text, "26");
}

TEST_F(AirTimeTable, ShortHopsAreNotAddedToALaterOne) {
  // Two hops of 0.2 s: together they would pass 0.25 s, apart neither is shown.
  EXPECT_FALSE(Fly(55, 0.2f).first);
  Land();
  EXPECT_FALSE(Fly(55, 0.2f).first);
  Land();
  EXPECT_EQ(profile().BestAirTime, 0);
  EXPECT_EQ(hooks()->timedJumps, 0);
}

TEST_F(AirTimeTable, ABeatenBestIsSavedAtOnceAndAnotherJumpSavesNothing) {
  Fly(55, 1.0f);
  Land();
  float record = profile().BestAirTime;
  ASSERT_GE(record, 19);
  // What is on disk is what a later start loads.
  profile().BestAirTime = 0;
  PlayerDataController::Instance->Load();
  EXPECT_EQ(profile().BestAirTime, record);
  // A shorter jump saves nothing: a change made since stays unsaved.
  profile().PlayerGold += 7;
  int gold = profile().PlayerGold;
  Fly(55, 0.5f);
  Land();
  PlayerDataController::Instance->Load();
  EXPECT_EQ(profile().PlayerGold, gold - 7);
  EXPECT_EQ(profile().BestAirTime, record);
}

TEST_F(SessionTest, AWindAreaPushesTheCarWhileItIsInside) {
  extraObjects = R"(, {"name": "Wind", "layer": "Trigger", "position": [0, 1, 0], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [12, 4, 12]},
      {"$type": "WindArea", "strength": 9000, "direction": [0, 0, 1]}]})";
  Boot();
  CarController* c = car();
  Vector3 start = c->transform()->position();
  Seconds(1);
  PlayerCarHooks* hooks = c->GetComponent<PlayerCarHooks>();
  EXPECT_TRUE(hooks->inWind);
  // Along the car's nose (the wind blows it forward, rolling on its wheels).
  float pushed = c->transform()->position().z - start.z;
  EXPECT_GT(pushed, 1.0f) << "downwind";
  EXPECT_LT(std::fabs(c->transform()->position().x - start.x), 0.3f);
  // Out of the area: the push stops.
  c->Teleport({40, 0.6f, 0}, Quaternion::identity());
  Seconds(1);
  EXPECT_FALSE(hooks->inWind);
  float z = c->transform()->position().z;
  Seconds(1);
  EXPECT_LT(std::fabs(c->transform()->position().z - z), 0.1f);
}

TEST_F(SessionTest, OnlineAnAirborneCarIsPushedDown) {
  // How far the car falls in 0.3 s from high up, offline and online.
  auto fall = [&](MConstants::GAME_MODES mode) {
    MConstants::CurrentGameMode = mode;
    car()->Teleport({0, 40, 0}, Quaternion::identity());
    world.Step(15, 0.02);
    return 40 - car()->transform()->position().y;
  };
  Boot();
  float offline = fall(MConstants::GAME_MODES::FREE);
  float online = fall(MConstants::GAME_MODES::MULTI_PLAYER);
  EXPECT_NEAR(offline, 0.5f * 9.81f * 0.3f * 0.3f, 0.15f);
  EXPECT_GT(online, offline * 4) << "mass x 100 straight down once airborne";
}

}  // namespace
}  // namespace wv::test
