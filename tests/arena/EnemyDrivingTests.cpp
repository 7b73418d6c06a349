// How an enemy car drives: round its circuit and at the player, around
// obstacles by its rays, through its gears, and out of trouble.
#include <algorithm>
#include <cmath>

#include "EnemyCarFixture.h"
#include "arena/SAICWaypointsContainer.h"
#include "audio/SoundSource.h"
#include "core/Text.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "nav/NavMeshAgent.h"
#include "physics/BoxCollider.h"
#include "physics/WheelCollider.h"

namespace wv::test {
namespace {

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(EnemyCarTest, ItDrivesItsCircuitInOrderLapAfterLap) {
  LoadYard();
  auto* circuit = SceneObject::Find("Circuit")->GetComponent<SAICWaypointsContainer>();
  // The circuit moved 8 m west when it started.
  EXPECT_EQ(circuit->waypoints[0]->position(), Vector3(40, 0, 40));
  EXPECT_EQ(circuit->waypoints[3]->position(), Vector3(40, 0, -40));
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  EXPECT_EQ(car->waypointsContainer.get(), circuit) << "the scene's circuit, as none was given";
  int passed = 0;
  float closest = 1e9f;
  for (int s = 0; s < 150 * 50 && car->lap < 2; ++s) {
    Steps(1);
    if (car->totalWaypointPassed != passed) {
      // Each waypoint is reached in list order, inside the pass radius.
      EXPECT_EQ(car->totalWaypointPassed, passed + 1);
      int reached = (car->currentWaypoint + 3) % 4;
      EXPECT_LT(Flat(car->transform()->position(), circuit->waypoints[reached]->position()), 20.5f);
      passed = car->totalWaypointPassed;
    }
    closest = std::min(closest, car->transform()->position().y);
  }
  EXPECT_EQ(car->lap, 2);
  EXPECT_EQ(passed, 8);
  EXPECT_EQ(car->currentWaypoint, 0);
  EXPECT_GT(closest, 0.2f) << "on its wheels all the way";
  // The visible wheels sit on the ground under their colliders.
  Transform* wheel = car->FrontLeftWheelTransform.get();
  EXPECT_NEAR(wheel->position().y, car->FrontLeftWheelCollider->radius, 0.08f);
}

TEST_F(EnemyCarTest, AChasingCarHeadsForThePlayerAndRamsIt) {
  LoadYard();
  PlacePlayer(Vector3(-50, 0.62f, 55));
  SAICSmartAICar* car = SpawnEnemy(2, Vector3(30, 1, -20), 90, 40, [](SAICSmartAICar& c) { c.FollowPlayer = true; });
  ASSERT_TRUE(car);
  EXPECT_NEAR(Flat(car->navigator->destination(), Vector3(-50, 0, 55)), 0, 1.5f);
  bool touched = RunUntil([&] { return car->isInPlayerContact || !car->isDamageEnabled; }, 20);
  EXPECT_TRUE(touched) << "it reached the player by t=" << Now();
  EXPECT_LT(Now(), 25);
}

TEST_F(EnemyCarTest, ABrakeZoneSlowsACarToItsTargetWhileItIsInside) {
  // Across the way to the first waypoint (40, 0, 40): x and z 12..32.
  LoadYard(R"(, {"name": "Zone", "layer": "Trigger", "position": [22, 1.5, 22],
               "components": [{"$type": "BoxCollider", "isTrigger": true, "size": [20, 3, 20]},
                              {"$type": "SAICBrakeZone", "targetSpeed": 15}]})");
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 45);
  ASSERT_TRUE(car);
  float fastest = 0;
  ASSERT_TRUE(RunUntil([&] {
    fastest = std::max(fastest, car->speed);
    return car->inBrakeZone;
  }, 15));
  EXPECT_GT(fastest, 25) << "it came in fast";
  EXPECT_EQ(car->maximumSpeedInBrakeZone, 15);
  // Its body entered (its nose at the edge, its middle at 10.6 on the diagonal), not the
  // trigger volume round it.
  Vector3 at = car->transform()->position();
  EXPECT_GT(std::max(at.x, at.z), 10.1f) << "its trigger volume would have entered at 9.6";
  float braked = 0;
  RunUntil([&] {
    braked = std::max(braked, car->brakeInput);
    return car->speed < 18 || !car->inBrakeZone;
  }, 5);
  EXPECT_TRUE(car->inBrakeZone);
  EXPECT_LT(car->speed, 18) << "slowed down inside";
  EXPECT_GT(braked, 0.3f);
  // Out of the zone it is free again.
  ASSERT_TRUE(RunUntil([&] { return !car->inBrakeZone; }, 20));
  EXPECT_EQ(car->maximumSpeedInBrakeZone, 0);
}

TEST_F(EnemyCarTest, ObstacleRaysSteerAwayAndOnlyAStrongPullOverridesTheRoute) {
  struct Case {
    const char* what;
    float angle;     // bearing of the post from the car's nose (positive: right)
    float distance;  // from the rays' origin to the post's face
    float wide;      // width of the post across the ray
    float steer;
    bool ignoresRoute;
  } cases[] = {
      // A wall straight ahead at half the tight rays' length: both tight rays hit at 10 m
      // (-0.5 + 0.5), both wide ones at 11.03 m; the sums cancel.
      {"wall ahead at 10 m", 0, 10, 60, 0, false},
      {"post on the wide right ray at 4 m", 25, 4, 0.1f, -0.5f * (1 - 4.0f / 20), false},
      {"post on the tight right ray at 4 m", 7, 4, 0.1f, -1 * (1 - 4.0f / 20), true},
      {"post on the tight left ray at 8 m", -7, 8, 0.1f, 1 * (1 - 8.0f / 20), true},
      {"post at the left side at 1.5 m", -90, 1.5f, 0.3f, 1 * (1 - 1.5f / 3), false},
      {"post at the right side at 1.2 m", 90, 1.2f, 0.3f, -1 * (1 - 1.2f / 3), true},
      {"post beyond the wide ray's reach", 25, 20.5f, 0.1f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadYard();
    SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
    ASSERT_TRUE(car);
    Transform* t = car->transform();
    Vector3 origin = t->position();
    origin.y = car->FrontLeftWheelCollider->transform()->position().y;
    Vector3 dir = Quaternion::AngleAxis(c.angle, t->up()) * t->forward();
    SceneObject* post = SceneObject::Create("Post");
    post->SetLayer(LayerMask::NameToLayer("Platforms"));
    post->transform()->SetPositionAndRotation(origin + dir * (c.distance + 0.25f), Quaternion::LookRotation(dir, t->up()));
    post->AddComponent<BoxCollider>()->size = Vector3(c.wide, 3, 0.5f);
    car->ObstacleRays();
    EXPECT_NEAR(car->newInputSteer, c.steer, 2e-3f);
    EXPECT_EQ(car->ignoreWaypointNow, c.ignoresRoute);
    EXPECT_EQ(car->raycasting, c.distance <= 20);
  }
  // Nothing in reach: no correction at all.
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
  car->newInputSteer = 0.7f;
  car->ignoreWaypointNow = true;
  car->ObstacleRays();
  EXPECT_EQ(car->newInputSteer, 0);
  EXPECT_FALSE(car->ignoreWaypointNow);
  EXPECT_FALSE(car->raycasting);
}

TEST_F(EnemyCarTest, TheGearboxShiftsOneGearAtATimePastItsSpeeds) {
  LoadYard();
  // Parked: the rules are run by hand on set gears and speed values.
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  car->SetEnabled(false);
  const std::vector<float>& g = car->gearSpeed;  // 26, 46, 64, 80, 94, 108
  int top = car->totalGears - 1;
  struct Case {
    int gear;
    float speed;
    int to;  // the gear a change heads for, -1 for none
  } cases[] = {
      {0, g[0] * 1.1f, 1},          {0, g[0] * 1.1f - 0.01f, -1}, {2, g[1] * 0.9f - 0.01f, 1},
      {2, g[1] * 0.9f, -1},         {1, 0, 0},                    {top, 999, -1},
      {0, 0, -1},                   {3, g[2] * 1.5f, 4},          {top, g[top - 1] * 0.9f - 0.5f, top - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("gear ", c.gear, " at ", c.speed));
    car->StopAllCoroutines();
    car->changingGear = false;
    car->currentGear = c.gear;
    car->speed = c.speed;
    EXPECT_EQ(car->GearboxStep(), c.to);
    EXPECT_EQ(car->changingGear, c.to >= 0);
    // While a change is under way no other starts.
    if (c.to >= 0) {
      car->speed = c.to > c.gear ? 999 : 0;
      EXPECT_EQ(car->GearboxStep(), -1);
      EXPECT_EQ(car->ApplyWheelMotorTorque(), 0) << "no drive during a change";
    }
  }
  car->StopAllCoroutines();
  // A change lands after 0.25 s of game time.
  car->SetEnabled(true);
  car->speed = 0;
  car->changingGear = false;
  car->currentGear = 0;
  float start = Now();
  car->StartCoroutine(car->ChangingGear(3));
  ASSERT_TRUE(car->changingGear);
  RunUntil([&] { return Now() - start >= 0.225f; }, 5);
  EXPECT_TRUE(car->changingGear);
  EXPECT_EQ(car->currentGear, 0);
  RunUntil([&] { return !car->changingGear; }, 5);
  EXPECT_NEAR(Now() - start, 0.25f, 0.021f);
  EXPECT_EQ(car->currentGear, 3);
  // During a change the engine sound heads for 0.35 whatever the throttle.
  car->SetEnabled(false);
  car->changingGear = true;
  car->motorInput = 1;
  car->brakeInput = 0;
  car->engineAudio->volume = 0.85f;
  car->DrivingStep(0.02f);
  EXPECT_NEAR(car->engineAudio->volume, 0.85f + (0.35f - 0.85f) * 0.1f, 1e-5f);
  car->changingGear = false;
  car->engineAudio->volume = 0.35f;
  car->DrivingStep(0.02f);
  EXPECT_NEAR(car->engineAudio->volume, 0.35f + (0.85f - 0.35f) * 0.1f, 1e-5f);
}

TEST_F(EnemyCarTest, ACarRollingBackwardsDoesNotShiftUp) {
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(3, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  car->SetEnabled(false);
  car->rigid->SetVelocity(-car->transform()->forward() * 6);
  Steps(3);
  ASSERT_LT(car->FrontLeftWheelCollider->rpm(), 0);
  car->currentGear = 0;
  car->speed = 60;
  EXPECT_EQ(car->GearboxStep(), -1);
  // The same car rolling forwards shifts up.
  car->rigid->SetVelocity(car->transform()->forward() * 6);
  Steps(3);
  car->speed = 60;
  EXPECT_EQ(car->GearboxStep(), 1);
}

TEST_F(EnemyCarTest, AStuckCarBacksOutAfterFourSecondsAndDrivesOnAfterSeven) {
  // Blind, or seeing the wall it stands against (its rays then take its throttle
  // away, but not while it backs out).
  for (bool sees : {false, true}) {
  SCOPED_TRACE(sees ? "its rays see the wall" : "blind");
  // A dead-end pocket, 5 m wide, open to the south.
  LoadYard(R"(, {"name": "End", "static": true, "layer": "Platforms", "position": [0, 1.5, 8.5],
               "components": [{"$type": "BoxCollider", "size": [6, 3, 1]}]},
             {"name": "West", "static": true, "layer": "Platforms", "position": [-3, 1.5, 1],
               "components": [{"$type": "BoxCollider", "size": [1, 3, 16]}]},
             {"name": "East", "static": true, "layer": "Platforms", "position": [3, 1.5, 1],
               "components": [{"$type": "BoxCollider", "size": [1, 3, 16]}]})");
  // Nose to the end (its rays are blind), heading for a waypoint beyond it: the path
  // leads back out, but it drives forward into the wall.
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 4.5f), 0, 20, [sees](SAICSmartAICar& c) {
    if (!sees) c.obstacleLayers = 0;
  });
  ASSERT_TRUE(car);
  car->currentWaypoint = 1;  // (-40, 0, 40), beyond the end
  // Once it stands against the wall, its wheels spinning, the stuck time runs.
  ASSERT_TRUE(RunUntil([&] { return car->transform()->position().z > 5.3f && car->speed < 2; }, 5));
  car->resetTime = 0;
  float stuck = Now();
  float before = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (!car->reversing) before = car->resetTime;
    return car->reversing;
  }, 10));
  EXPECT_LT(before, 4);
  EXPECT_GE(car->resetTime, 4);
  EXPECT_NEAR(Now() - stuck, 4, 0.05f);
  EXPECT_EQ(car->ApplyWheelBrakeTorque(), 0) << "no brakes while backing";
  EXPECT_LT(car->ApplyWheelMotorTorque(), 0) << "the drive turns backwards";
  // Its wheels spin down, then it backs out of the pocket.
  ASSERT_TRUE(RunUntil([&] { return car->transform()->position().z < 3; }, 10));
  EXPECT_LT(car->transform()->InverseTransformDirection(car->rigid->velocity()).z, -1);
  // It drives on once it is fast enough, or once it has been stuck for 7 s.
  float lastReset = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (car->reversing) lastReset = car->resetTime;
    return !car->reversing;
  }, 10));
  EXPECT_TRUE(car->speed >= 25 || lastReset >= 7 - 0.021f) << car->speed << " " << lastReset;
  EXPECT_EQ(car->resetTime, 0);
  }
}

TEST_F(EnemyCarTest, ACarNosedIntoACornerItSeesStillBacksOut) {
  // A wall along its right and a block across its right front: its rays pull
  // it left by more than 1, which takes all its throttle away.
  LoadYard(R"(, {"name": "Side", "static": true, "layer": "Platforms", "position": [2, 1.5, -1.5],
               "components": [{"$type": "BoxCollider", "size": [1, 3, 8.2]}]},
             {"name": "Block", "static": true, "layer": "Platforms", "position": [1.55, 1.5, 3.1],
               "components": [{"$type": "BoxCollider", "size": [2.9, 3, 1]}]})");
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0, 5);
  ASSERT_TRUE(car);
  car->currentWaypoint = 2;  // (-40, 0, -40), behind it
  Steps(5);
  EXPECT_LE(car->newInputSteer, -1) << "its rays see the corner";
  EXPECT_LE(car->motorInput, 0);
  float z = car->transform()->position().z;
  ASSERT_TRUE(RunUntil([&] { return car->reversing; }, 6));
  // Backing out, the throttle is its own again: it gets clear of the corner.
  Steps(1);
  EXPECT_GE(car->motorInput, 0.5f);
  EXPECT_TRUE(RunUntil([&] { return car->transform()->position().z < z - 2; }, 4));
}

TEST_F(EnemyCarTest, PinnedAgainstThePlayerItBacksOutAfterAboutOnePointSixSeconds) {
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(2, Vector3(0, 1, 0), 0, 40, [](SAICSmartAICar& c) { c.obstacleLayers = 0; });
  ASSERT_TRUE(car);
  // The player's car pressed against its nose, following it wherever it goes.
  Ref<SAICSmartAICar> ref(car);
  bool pin = true;
  EveryStep([this, ref, &pin] {
    SAICSmartAICar* c = ref.get();
    if (!pin || !c) return;
    Transform* t = c->transform();
    Vector3 f = t->forward();
    f.y = 0;
    PlacePlayer(t->position() + f.normalized() * 4.55f + Vector3(0, 0.25f, 0), t->eulerAngles().y);
  });
  ASSERT_TRUE(RunUntil([&] { return car->isInPlayerContact; }, 5));
  // From the first step of contact (standing still before it counted too).
  car->resetTime = 0;
  float from = Now();
  ASSERT_TRUE(RunUntil([&] { return car->reversing; }, 5));
  EXPECT_NEAR(Now() - from, 4 / 2.5f, 0.06f);
  // Past seven seconds it keeps backing up while the contact lasts...
  RunUntil([&] { return Now() - from > 8; }, 10);
  EXPECT_TRUE(car->isInPlayerContact);
  EXPECT_TRUE(car->reversing);
  EXPECT_GE(car->resetTime, 7);
  // ...and drives on once it is free.
  pin = false;
  PlacePlayer(Vector3(0, 0.62f, -80));
  ASSERT_TRUE(RunUntil([&] { return !car->reversing; }, 5));
  EXPECT_FALSE(car->isInPlayerContact);
}

TEST_F(EnemyCarTest, ACarOnItsSideAtACrawlIsSetUpright) {
  LoadYard();
  SAICSmartAICar* car = SpawnEnemy(1, Vector3(0, 1, 0), 0);
  ASSERT_TRUE(car);
  car->SetEnabled(false);
  struct Case {
    float roll, speed;
    bool righted;
    float pitch = 0;
  } cases[] = {{90, 0, true},     {180, 0, true},     {270, 5, true},       {60, 0, false}, {300, 0, false},
               {60.01f, 0, true}, {299.99f, 0, true}, {90, 5.01f, false},   {0, 0, false},  {120, 0, true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Str("roll ", c.roll, " at ", c.speed));
    car->transform()->SetLocalEulerAngles(Vector3(c.pitch, 37, c.roll));
    car->speed = c.speed;
    car->RecoveryStep(0.02f);
    Vector3 e = car->transform()->localEulerAngles();
    EXPECT_NEAR(e.z, c.righted ? 0 : c.roll, 1e-3f);
    EXPECT_NEAR(e.x, c.pitch, 1e-3f) << "pitch kept";
    EXPECT_NEAR(e.y, 37, 1e-3f) << "heading kept";
  }
  // On its side on the ground, as the driving car meets it: upright on the next step.
  car->transform()->SetPositionAndRotation(Vector3(0, 1.2f, 0), Quaternion::Euler(0, 20, 90));
  car->rigid->SetVelocity(Vector3::zero());
  car->SetEnabled(true);
  Steps(1);
  EXPECT_NEAR(Mathf::DeltaAngle(car->transform()->eulerAngles().z, 0), 0, 1);
}

TEST_F(EnemyCarTest, ASemiFollowerFlipsBetweenChaseAndCircuitEveryFifteenSeconds) {
  LoadYard();
  float started = 0;
  SAICSmartAICar* car = SpawnEnemy(3, Vector3(0, 1, 0), 0, 1, [&](SAICSmartAICar& c) {
    c.isSemiFollowPlayer = true;
    c.FollowPlayer = false;
  });
  ASSERT_TRUE(car);
  started = Now() - 0.02f;
  struct Check {
    float at;
    bool follows;
  } checks[] = {{14.9f, false}, {15.1f, true}, {29.9f, true}, {30.1f, false}, {44.9f, false}, {45.1f, true}};
  for (const Check& c : checks) {
    RunUntil([&] { return Now() - started >= c.at; }, 30);
    EXPECT_EQ(car->FollowPlayer, c.follows) << "at " << c.at << " s";
  }
}

}  // namespace
}  // namespace wv::test
