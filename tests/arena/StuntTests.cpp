// Every player car over every ramp and kicker of the stunt area at a moderate speed:
// it flies (the long-wheelbase cars may roll over the small table-top instead), lands
// on its wheels and never tips over.
#include <cstdio>

#include "ArenaFixture.h"

namespace wv::test {
namespace {

struct Stunt {
  const char* name;
  float x, z;      // where the run-up meets it (the arena generator places it there)
  float length;    // metres to drive past that point
  float kmh;       // the moderate speed it is built for
  float minFlight; // seconds of the longest jump at least
};

const Stunt kStunts[] = {
    {"TableTopSmall", 150, -70, 21, 55, 0.0f},
    {"TableTopMedium", 150, -25, 36, 70, 0.3f},
    {"TableTopLarge", 150, 25, 54, 70, 0.4f},
    {"GapJump", 150, 72, 64, 80, 0.5f},
    {"Kickers", 212, -70, 50, 55, 0.4f},
};

TEST_F(ArenaTest, EveryCarJumpsEveryRampAndLandsOnItsWheels) {
  LoadArena();
  for (const Stunt& s : kStunts) {
    for (int n = 1; n <= 5; ++n) {
      CarController* car = SpawnCar(n, {s.x - 45, 1.0f, s.z}, 90);
      ASSERT_NE(car, nullptr);
      Vector3 end{s.x + s.length + 25, 0, s.z};
      float spell = 0, longest = 0, lowestUp = 1;
      for (int i = 0; i < 1500 && car->transform()->position().x < end.x; ++i) {
        DriveTowards(car, end, s.kmh);
        spell = car->groundedWheelCount() == 0 ? spell + 0.02f : 0.0f;
        longest = std::max(longest, spell);
        lowestUp = std::min(lowestUp, car->transform()->up().y);
      }
      car->gasInput = 0;
      car->brakeInput = 1;
      car->steerInput = 0;
      Steps(100);
      std::printf("[ figures  ] %-14s car %d at %2.0f km/h: longest flight %.2f s, least upright %.2f\n", s.name, n,
                  s.kmh, longest, lowestUp);
      EXPECT_GE(car->transform()->position().x, end.x - 5) << s.name << " car " << n << " did not get past";
      EXPECT_GE(longest, s.minFlight) << s.name << " car " << n;
      EXPECT_GT(lowestUp, 0.75f) << s.name << " car " << n << " tipped over";
      EXPECT_EQ(car->groundedWheelCount(), 4) << s.name << " car " << n;
      EXPECT_GT(car->transform()->up().y, 0.98f) << s.name << " car " << n;
      DestroyImmediate(car->gameObject());
    }
  }
}

}  // namespace
}  // namespace wv::test
