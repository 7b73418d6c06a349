// The global behaviour presets: each one changes how the same car handles.
#include <cmath>
#include <cstdio>

#include "VehicleFixture.h"
#include "math/Mathf.h"
#include "physics/Rigidbody.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {
namespace {

// How far the car's travel points away from its nose, degrees.
float SlipAngle(CarController* car) {
  Vector3 local = car->transform()->InverseTransformDirection(car->rigidbody()->velocity());
  if (local.magnitude() < 1) return 0;
  return std::atan2(local.x, std::fabs(local.z)) * Mathf::Rad2Deg;
}

struct Figures {
  float turned = 0;        // degrees turned in 2.5 s at half lock from 80 km/h
  float handbrakeSlip = 0; // largest slip angle in a handbrake turn from 60 km/h
  float stopping = 0;      // metres to stop from 100 km/h with the brake held
};

class BehaviourTest : public VehicleTest {
 protected:
  Figures Measure(int car) {
    Figures f;
    CarController* c = SpawnCar(car);
    AccelerateTo(c, 80);
    float yaw = c->transform()->eulerAngles().y, turned = 0;
    for (int i = 0; i < 125; ++i) {
      Drive(c, 0.02f, 0.5f, 0, 0.5f);
      float now = c->transform()->eulerAngles().y;
      turned += Mathf::DeltaAngle(yaw, now);
      yaw = now;
    }
    f.turned = turned;
    c->Teleport({0, 1, 0}, Quaternion::identity());
    Steps(30);
    AccelerateTo(c, 60);
    for (int i = 0; i < 60; ++i) {
      Drive(c, 0.02f, 0.3f, 0, 1, i < 40 ? 1.0f : 0.0f);
      f.handbrakeSlip = std::max(f.handbrakeSlip, std::fabs(SlipAngle(c)));
    }
    c->Teleport({0, 1, 0}, Quaternion::identity());
    Steps(30);
    AccelerateTo(c, 100);
    Vector3 start = c->transform()->position();
    for (int i = 0; i < 1000 && c->speed() > 0.5f; ++i) Drive(c, 0.02f, 0, 1);
    f.stopping = (c->transform()->position() - start).magnitude();
    DestroyImmediate(c->gameObject());
    return f;
  }
};

bool Differs(float a, float b) { return std::fabs(a - b) > 0.1f * std::max(std::fabs(a), std::fabs(b)) + 1; }

TEST_F(BehaviourTest, EachPresetMakesTheSameCarHandleDifferently) {
  LoadScene();
  const char* names[] = {"Simulator", "Racing", "SemiArcade", "Drift", "Fun", "Custom"};
  Figures f[6];
  for (int p = 0; p < 6; ++p) {
    ASSERT_TRUE(VehicleSettings::SetBehaviour(p));
    f[p] = Measure(3);
    std::printf("[ figures  ] %-10s turned %5.0f deg, handbrake slip %4.1f deg, 100-0 in %4.1f m\n", names[p],
                f[p].turned, f[p].handbrakeSlip, f[p].stopping);
  }
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      EXPECT_TRUE(Differs(f[a].turned, f[b].turned) || Differs(f[a].handbrakeSlip, f[b].handbrakeSlip) ||
                  Differs(f[a].stopping, f[b].stopping))
          << names[a] << " and " << names[b] << " handle alike";
  const int kSim = 0, kRacing = 1, kSemi = 2, kDrift = 3, kFun = 4, kCustom = 5;
  // Fun grips and helps the most: the tightest turn, the least slide.
  for (int p : {kSim, kRacing, kSemi, kDrift, kCustom}) {
    EXPECT_GT(f[kFun].turned, f[p].turned) << names[p];
    EXPECT_LT(f[kFun].handbrakeSlip, f[p].handbrakeSlip) << names[p];
  }
  // Drift lets the tail go further than the assisted presets.
  for (int p : {kRacing, kSemi, kFun, kCustom}) EXPECT_GT(f[kDrift].handbrakeSlip, f[p].handbrakeSlip) << names[p];
  // Without anti-lock brakes the wheels lock and the car stops late.
  for (int p : {kRacing, kSemi, kDrift, kFun, kCustom}) EXPECT_GT(f[kSim].stopping, f[p].stopping) << names[p];
}

TEST_F(VehicleTest, ACarTakesUpANewPresetAndCustomGivesItsOwnHandlingBack) {
  LoadScene();
  VehicleSettings::SetBehaviour(BehaviourType::Custom);
  CarController* car = SpawnCar(1);
  BehaviourPreset own = car->ownHandling();
  EXPECT_EQ(car->handling.antiRoll, own.antiRoll);

  VehicleSettings::SetBehaviour(BehaviourType::Simulator);
  Steps(1);
  EXPECT_FALSE(car->handling.abs);
  EXPECT_EQ(car->handling.steeringHelper, BehaviourPreset::For(BehaviourType::Simulator).steeringHelper);
  VehicleSettings::SetBehaviour(BehaviourType::Custom);
  Steps(1);
  EXPECT_EQ(car->handling.abs, own.abs);
  EXPECT_EQ(car->handling.steeringHelper, own.steeringHelper);

  // Indices outside 0..5 change nothing.
  EXPECT_FALSE(VehicleSettings::SetBehaviour(6));
  EXPECT_FALSE(VehicleSettings::SetBehaviour(-1));
  EXPECT_EQ(VehicleSettings::behaviour(), BehaviourType::Custom);
}

}  // namespace
}  // namespace wv::test
