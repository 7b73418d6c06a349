// Skid marks from the enemy cars' wheels (SAICWheelCollider on each wheel of
// the real templates) in the enemy cars' yard.
#include <gtest/gtest.h>

#include "EnemyCarFixture.h"
#include "effects/SAICSkidmarks.h"
#include "effects/SAICWheelCollider.h"

namespace wv::test {
namespace {

const char* kMarks = R"(, {"name": "Skidmarks", "components": [{"$type": "MeshHolder"},
    {"$type": "MeshRenderer", "material": "builtin/skidmark"}, {"$type": "SAICSkidmarks", "maxMarks": 4096}]})";

TEST_F(EnemyCarTest, EnemyWheelsMarkTheGroundOnlyWhileTheySlide) {
  LoadYard(kMarks);
  // Parked far from the player so it does not set off after him at once.
  SAICSmartAICar* car = SpawnEnemy(1, {0, 1, -30}, 0);
  ASSERT_NE(car, nullptr);
  SAICSkidmarks* marks = SAICSkidmarks::current();
  ASSERT_NE(marks, nullptr);
  auto reporters = car->gameObject()->GetComponentsInChildren<SAICWheelCollider>(true);
  ASSERT_EQ(reporters.size(), 4u);
  for (auto* r : reporters) {
    EXPECT_EQ(r->carController.get(), car);  // taken from the car's root
    EXPECT_EQ(r->carRigid.get(), car->rigid.get());
    EXPECT_EQ(r->skidmarks.get(), marks);
  }
  // Knocked sideways at speed: every wheel on the ground slides and marks.
  int before = marks->numMarks;
  car->rigid->SetVelocity(car->transform()->right() * 14.0f);
  Steps(10);
  int slid = marks->numMarks - before;
  EXPECT_GE(slid, 20);
  // Each wheel's marks form a strip: its sections after the first link back.
  int linked = 0;
  for (int i = before; i < marks->numMarks; ++i)
    if (marks->skidmarks[static_cast<size_t>(i)].lastIndex >= before) ++linked;
  EXPECT_GE(linked, slid - 8);
  // Lifted clear of the ground while still moving: nothing more, and the strips end.
  car->transform()->SetPosition(car->transform()->position() + Vector3(0, 25, 0));
  car->rigid->SetVelocity(car->transform()->right() * 14.0f);
  Steps(1);
  int inAir = marks->numMarks;
  Steps(5);
  EXPECT_EQ(marks->numMarks, inAir);
  for (auto* r : reporters) EXPECT_EQ(r->lastSkidmark, -1);
}

}  // namespace
}  // namespace wv::test
