// The stunt area's loop: every player car, run flat out with nitro from the
// approach marker with the wheel straight, goes all the way round (its roof turns
// once about the loop's axis), keeps its wheels on the track, and drives off on
// the far lane on its wheels; also from a start a little off the line. One that
// coasts in too slowly rolls back down and out on its wheels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArenaFixture.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace wv::test {
namespace {

// What one run through the loop showed.
struct LoopRun {
  float entryKmh = 0;               // where the bend begins
  float slowestInvertedKmh = 1e9f;  // upside down, over the top
  float turned = 0;                 // degrees the car's up vector turned about the loop's axis
  float longestAirborne = 0;        // seconds with no wheel on the track
  float lowestY = 1e9f;
  bool fellOut = false;  // entered an out-of-bounds volume
  float offLane = 0;     // sideways from the middle of the way out, on its straight
  Vector3 end;
};

class LoopTest : public ArenaTest {
 protected:
  Transform* Marker(const char* name) {
    SceneObject* o = SceneObject::Find(std::string("StuntArea/Loop/") + name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->transform() : nullptr;
  }

  // Full throttle and nitro, wheel straight, until `beyond` metres past the exit
  // marker; then brakes to a stop. The straights in and out run along `lane`; the one
  // out ends `straight` metres past the exit marker.
  LoopRun Drive(CarController* car, Transform* entry, Transform* exit, Vector3 lane, float straight, float beyond) {
    LoopRun run;
    Vector3 axis = entry->right();
    Vector3 across = Vector3::Cross(Vector3::up(), lane);
    Vector3 lastUp = car->transform()->up();
    bool entered = false;
    float spell = 0;
    car->onTriggerEnter.AddListener([&run](Collider* c) {
      if (c->CompareTag("SurfaceCollider")) run.fellOut = true;
    });
    for (int i = 0; i < 1000; ++i) {
      car->gasInput = 1;
      car->nitroInput = 1;
      car->steerInput = 0;
      car->brakeInput = 0;
      Steps(1);
      Transform* t = car->transform();
      Vector3 up = t->up();
      run.turned += Vector3::SignedAngle(Vector3::ProjectOnPlane(lastUp, axis), Vector3::ProjectOnPlane(up, axis), axis);
      lastUp = up;
      if (!entered && Vector3::Dot(t->position() - entry->position(), entry->forward()) > 0) {
        entered = true;
        run.entryKmh = car->speed();
      }
      if (up.y < -0.9f) run.slowestInvertedKmh = std::min(run.slowestInvertedKmh, car->speed());
      spell = car->groundedWheelCount() == 0 ? spell + 0.02f : 0.0f;
      run.longestAirborne = std::max(run.longestAirborne, spell);
      run.lowestY = std::min(run.lowestY, t->position().y);
      Vector3 fromExit = t->position() - exit->position();
      float past = Vector3::Dot(fromExit, lane);
      if (past > 0 && past < straight) run.offLane = std::max(run.offLane, std::fabs(Vector3::Dot(fromExit, across)));
      if (past > beyond || run.fellOut) break;
    }
    car->gasInput = car->nitroInput = 0;
    car->brakeInput = 1;
    Steps(150);
    run.end = car->transform()->position();
    return run;
  }
};

TEST_F(LoopTest, EveryCarRunFlatOutFromTheApproachGoesRoundTheLoopAndDrivesOffOnTheFarLane) {
  LoadArena();
  Transform* approach = Marker("LoopApproach");
  Transform* entry = Marker("LoopEntry");
  Transform* exit = Marker("LoopExit");
  Transform* top = Marker("LoopTop");
  Transform* route = Marker("LoopRoute");
  ASSERT_TRUE(approach && entry && exit && top && route);
  // The way out lies beside the way in, clear of it by more than a car's width.
  Vector3 lane = approach->forward();
  float shift = std::fabs(Vector3::Dot(exit->position() - entry->position(), Vector3::Cross(Vector3::up(), lane)));
  EXPECT_GT(shift, 8);
  EXPECT_GT(top->position().y, 25);
  // The route along it: from the approach marker, by the start of the straight in and the
  // loop's entry, to the end of the straight out and on.
  ASSERT_EQ(route->childCount(), 5);
  EXPECT_LT(Vector3::Distance(route->GetChild(0)->position(), approach->position()), 0.01f);
  EXPECT_LT(Vector3::Distance(route->GetChild(2)->position(), entry->position()), 0.01f);
  float straight = Vector3::Dot(route->GetChild(3)->position() - exit->position(), lane);
  EXPECT_GT(straight, 5);

  struct Line {
    const char* how;
    float aside;  // metres to the right of the approach marker
    float yaw;    // degrees off the lane
  } lines[] = {
      {"on the line", 0, 0},
      {"1.5 m left of it", -1.5f, 0},
      {"1.5 m right of it", 1.5f, 0},
      {"turned 1.5 deg left", 0, -1.5f},
      {"turned 1.5 deg right", 0, 1.5f},
  };
  for (const Line& line : lines) {
    for (int n = 1; n <= 5; ++n) {
      CarController* car = SpawnCar(n, approach->position() + approach->right() * line.aside + Vector3::up() * 0.8f,
                                    approach->rotation().eulerAngles().y + line.yaw);
      ASSERT_NE(car, nullptr);
      LoopRun run = Drive(car, entry, exit, lane, straight, 25);
      std::printf("[ figures  ] loop, car %d %s: entry %.1f km/h, slowest upside down %.1f km/h, turned %.0f deg, "
                  "longest airborne %.2f s, %.2f m off the middle on the way out\n",
                  n, line.how, run.entryKmh, run.slowestInvertedKmh, run.turned, run.longestAirborne, run.offLane);
      std::string what = "car " + std::to_string(n) + " " + line.how;
      EXPECT_GE(run.entryKmh, 75) << what << ": the approach is too short to reach the loop's speed";
      EXPECT_NEAR(std::fabs(run.turned), 360, 10) << what << " did not go round once";
      // Over the 11 m top it needs about 37 km/h to keep to the track: well above that, it is not scraping round.
      EXPECT_GT(run.slowestInvertedKmh, 50) << what;
      EXPECT_LT(run.slowestInvertedKmh, 1e8f) << what << " never was upside down";
      EXPECT_LT(run.longestAirborne, 0.25f) << what << " left the track";
      EXPECT_FALSE(run.fellOut) << what;
      EXPECT_GT(run.lowestY, -0.5f) << what << " fell through or off";
      // Its middle stays over the deck (6.5 m wide between the banked rails).
      EXPECT_LT(run.offLane, 3.25f) << what << " ran up a rail on the way out";
      EXPECT_GT(Vector3::Dot(run.end - exit->position(), lane), 20) << what << " did not come out";
      EXPECT_EQ(car->groundedWheelCount(), 4) << what;
      EXPECT_GT(car->transform()->up().y, 0.98f) << what << " did not end on its wheels";
      DestroyImmediate(car->gameObject());
    }
  }
}

TEST_F(LoopTest, ACarThatCoastsInTooSlowlyRollsBackOutOnItsWheels) {
  LoadArena();
  Transform* approach = Marker("LoopApproach");
  Transform* entry = Marker("LoopEntry");
  ASSERT_TRUE(approach && entry);
  Vector3 lane = approach->forward();
  for (int n = 1; n <= 5; ++n) {
    // Halfway along the approach at 60 km/h, foot off: not enough to get over the top.
    Vector3 start = Vector3::Lerp(approach->position(), entry->position(), 0.5f) + Vector3::up() * 0.8f;
    CarController* car = SpawnCar(n, start, approach->rotation().eulerAngles().y);
    ASSERT_NE(car, nullptr);
    car->rigidbody()->SetVelocity(lane * (60 / 3.6f));
    float highest = 0, farthest = 0;
    for (int i = 0; i < 600; ++i) {
      car->gasInput = car->brakeInput = car->steerInput = car->nitroInput = 0;
      Steps(1);
      highest = std::max(highest, car->transform()->position().y);
      farthest = std::max(farthest, Vector3::Dot(car->transform()->position() - entry->position(), lane));
    }
    float back = Vector3::Dot(car->transform()->position() - entry->position(), lane);
    std::printf("[ figures  ] loop, car %d coasting in at 60 km/h: up to %.1f m, back %.1f m before the entry after 12 s\n",
                n, highest, -back);
    std::string what = "car " + std::to_string(n);
    EXPECT_GT(highest, 5) << what << " did not go up the loop";
    EXPECT_GT(farthest, 0) << what << " did not reach the loop";
    EXPECT_LT(back, -5) << what << " stayed on the loop";
    EXPECT_EQ(car->groundedWheelCount(), 4) << what;
    EXPECT_GT(car->transform()->up().y, 0.98f) << what << " did not end on its wheels";
    DestroyImmediate(car->gameObject());
  }
}

}  // namespace
}  // namespace wv::test
