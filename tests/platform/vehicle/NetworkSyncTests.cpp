// The car's network sync: a copy follows the owner's states, and the dead
// flag takes control away and gives it back on the owner only.
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleNetworkSync.h"

namespace wv {
namespace {

class NetworkSyncTest : public test::VehicleTest {
 protected:
  // A state written by `from` and read by `to`.
  static void Relay(VehicleNetworkSync* from, VehicleNetworkSync* to) {
    StateWriter w;
    from->WriteState(w);
    StateReader r(w.bytes());
    to->ReadState(r, MessageInfo{});
    EXPECT_FALSE(r.failed());
    EXPECT_TRUE(r.atEnd());
  }
};

TEST_F(NetworkSyncTest, ACopyFollowsTheOwnersMovingCarAndIsNeverDrivenLocally) {
  LoadScene();
  CarController* owner = SpawnCar(1, {0, 1, 0});
  CarController* copy = SpawnCar(1, {30, 1, 0});
  auto* ownerSync = owner->gameObject()->AddComponent<VehicleNetworkSync>();
  auto* copySync = copy->gameObject()->AddComponent<VehicleNetworkSync>();
  owner->SetCanControl(true);
  ASSERT_TRUE(AccelerateTo(owner, 60));
  // States at 15 a second while the owner drives on.
  for (int i = 0; i < 30; ++i) {
    Relay(ownerSync, copySync);
    Drive(owner, 1.0f / 15, 1);
  }
  EXPECT_TRUE(copySync->isRemoteCopy());
  EXPECT_TRUE(copy->rigidbody()->isKinematic);
  EXPECT_FALSE(copy->canControl);
  // Within the distance the owner covers in one state's interval or so.
  float gap = (copy->rigidbody()->position() - owner->rigidbody()->position()).magnitude();
  EXPECT_LT(gap, 2.5f) << "the owner moves at about " << owner->speed() << " km/h";
  EXPECT_GT(Quaternion::Dot(copy->rigidbody()->rotation(), owner->rigidbody()->rotation()), 0.99f);
}

TEST_F(NetworkSyncTest, TheDeadFlagTravelsAndControlComesBackOnTheOwnerOnly) {
  LoadScene();
  CarController* owner = SpawnCar(1, {0, 1, 0});
  CarController* copy = SpawnCar(1, {10, 1, 0});
  auto* ownerSync = owner->gameObject()->AddComponent<VehicleNetworkSync>();
  auto* copySync = copy->gameObject()->AddComponent<VehicleNetworkSync>();
  owner->SetCanControl(true);
  ownerSync->isDead = true;
  Steps(1);
  EXPECT_FALSE(owner->canControl);
  Relay(ownerSync, copySync);
  EXPECT_TRUE(copySync->isDead);
  ownerSync->isDead = false;
  Steps(1);
  EXPECT_TRUE(owner->canControl);
  Relay(ownerSync, copySync);
  Steps(1);
  EXPECT_FALSE(copySync->isDead);
  EXPECT_FALSE(copy->canControl);
  // A broken state changes nothing.
  std::vector<uint8_t> cut(5, 0);
  StateReader r(cut);
  Vector3 before = copySync->targetPosition();
  copySync->ReadState(r, MessageInfo{});
  EXPECT_EQ(copySync->targetPosition(), before);
}

}  // namespace
}  // namespace wv
