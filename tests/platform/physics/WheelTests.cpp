// The four-wheeled test car (content/templates/TestCar.json: 1500 kg, wheels
// of radius 0.35 m on 0.3 m of travel, 1.6 m track, 2.6 m wheelbase) on flat
// ground and on a slope, and pressed down hard. Each scenario prints the figures it checks.
#include <cmath>
#include <cstdio>

#include "PhysicsFixture.h"
#include "physics/MeshData.h"
#include "physics/WheelCollider.h"

namespace wv::test {
namespace {

const char* kFlat = R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
  "components": [{"$type": "BoxCollider", "size": [4000, 1, 4000]}]})";

class WheelTest : public PhysicsTest {
 protected:
  void LoadCar(const std::string& ground = kFlat, const std::string& carExtra = "", float brake = 0) {
    ASSERT_TRUE(world.Load("{\"objects\": [" + ground + R"(, {"template": "TestCar", "position": [0, 1, 0])" +
                           carExtra + "}]}"));
    car = Obj("Car");
    rb = car->GetComponent<Rigidbody>();
    wheels = car->GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    SetAll(0, brake);
    Steps(100);  // settle
  }
  WheelCollider* Wheel(const char* name) { return Get<WheelCollider>(std::string("Car/") + name); }
  void SetAll(float motor, float brake) {
    for (auto* w : wheels) {
      w->motorTorque = motor;
      w->brakeTorque = brake;
    }
  }
  float Speed() const { return rb->velocity().magnitude(); }
  // Driving straight ahead at `speed` with the wheels already rolling.
  void Launch(float speed) {
    rb->SetVelocity(car->transform()->forward() * speed);
    SetAll(0, 0);
    Steps(50);
  }
  float MaxSidewaysSlip() const {
    float m = 0;
    for (auto* w : wheels) {
      WheelHit h;
      if (w->GetGroundHit(h)) m = std::max(m, std::fabs(h.sidewaysSlip));
    }
    return m;
  }

  SceneObject* car = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, RestsOnItsSuspensionAtTheTargetPosition) {
  LoadCar();
  for (auto* w : wheels) {
    WheelHit h;
    ASSERT_TRUE(w->GetGroundHit(h)) << w->gameObject()->name();
    EXPECT_NEAR(h.force, 1500 * 9.81f / 4, 5.0f);
    EXPECT_NEAR(w->sprungMass(), 375.0f, 1e-3f);
    EXPECT_NEAR(h.normal.y, 1.0f, 1e-4f);
    // The wheel sits on the ground: its centre one radius above the contact.
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y - h.point.y, 0.35f, 1e-3f);
  }
  // Half the 0.3 m travel compressed: origin 0.1 above the wheel tops, which are 0.35 + 0.15 up.
  EXPECT_NEAR(car->transform()->position().y, 0.1f + 0.35f + 0.15f, 2e-3f);
  EXPECT_LT(Speed(), 1e-3f);
}

// Sizes set from code that a scene file could not give: a grounded wheel whose travel
// has gone negative hangs at its top instead of handing std::clamp reversed bounds (the
// sanitizer build stops on those), and a bowl of negative radius is no bowl at all.
TEST_F(WheelTest, NegativeSizesFromCodeGiveNoReversedRanges) {
  LoadCar();
  WheelCollider* w = Wheel("FL");
  ASSERT_TRUE(w->isGrounded());
  w->suspensionDistance = -0.3f;
  Vector3 pos;
  Quaternion rot;
  w->GetWorldPose(pos, rot);
  EXPECT_NEAR((pos - w->transform()->TransformPoint(w->center)).magnitude(), 0.0f, 1e-5f);
  EXPECT_EQ(MeshData::Bowl(-50, 30, 5, 16, 4).triangleCount(), 0u);
  EXPECT_GT(MeshData::Bowl(50, 30, 5, 16, 4).triangleCount(), 0u);
}

TEST_F(WheelTest, AcceleratesToATopSpeedSetByTorqueAndDrag) {
  LoadCar();
  rb->drag = 0.1f;
  for (auto* w : wheels) w->wheelDampingRate = 0;  // no bearing losses: torque against drag alone
  float last = 0;
  std::string curve;
  for (int second = 1; second <= 60; ++second) {
    for (int i = 0; i < 50; ++i) {
      Wheel("RL")->motorTorque = Wheel("RR")->motorTorque = 500;
      Steps(1);
    }
    float v = rb->velocity().z;
    EXPECT_GT(v, last) << "at " << second << " s";
    last = v;
    if (second == 1 || second == 5 || second == 10 || second == 20 || second == 60)
      curve += " " + std::to_string(second) + "s:" + std::to_string(v).substr(0, 5);
  }
  // Two wheels push 500 / 0.35 N each against m * drag * v (drag comes off
  // before each push), approached as 1 - exp(-drag * t).
  float top = 2 * 500 / 0.35f * (1 + 0.1f * 0.02f) / (1500 * 0.1f) * (1 - std::exp(-0.1f * 60));
  std::printf("[ figures  ] speed curve (m/s):%s; top speed %.2f, expected %.2f\n", curve.c_str(), last, top);
  EXPECT_NEAR(last, top, 0.02f * top);
  // The driven wheels roll with the ground.
  WheelHit h;
  ASSERT_TRUE(Wheel("RL")->GetGroundHit(h));
  EXPECT_LT(std::fabs(h.forwardSlip), 0.05f);
  EXPECT_NEAR(Wheel("RL")->rpm(), last / 0.35f * 60 / (2 * Mathf::PI), 0.02f * Wheel("RL")->rpm());
  EXPECT_NEAR(Wheel("FL")->rpm(), Wheel("RL")->rpm(), 0.02f * Wheel("RL")->rpm());
  EXPECT_NEAR(car->transform()->position().x, 0.0f, 0.05f);  // straight
}

// From 16 m/s: firm brakes lock the wheels (slip -1) and skid on the curve's
// asymptote; gentle ones keep the tyres gripping and take longer. Either way
// the car then stands still.
TEST_F(WheelTest, BrakesToAStopAndStaysStopped) {
  struct Case {
    float torque;
    bool locks;
    float minDistance, maxDistance;
  } cases[] = {
      // Full grip (1 g) gives 13.0 m; locked tyres at 0.5 g give 26.1 m.
      {1500, true, 13.0f, 26.5f},
      {400, false, 26.5f, 60.0f},
  };
  LoadCar();
  for (const Case& c : cases) {
    car->transform()->SetPositionAndRotation({0, 0.6f, 0}, Quaternion::identity());
    Launch(16);
    float start = car->transform()->position().z, v0 = rb->velocity().z;
    float minSlip = 0;
    int steps = 0;
    SetAll(0, c.torque);
    while (Speed() > 0.01f && steps < 1000) {
      Steps(1);
      ++steps;
      for (auto* w : wheels) {
        WheelHit h;
        if (w->GetGroundHit(h)) minSlip = std::min(minSlip, h.forwardSlip);
      }
    }
    float distance = car->transform()->position().z - start;
    std::printf("[ figures  ] brake %.0f N m from %.2f m/s: stopped in %.2f s over %.2f m, slip down to %.2f\n",
                c.torque, v0, steps * 0.02f, distance, minSlip);
    EXPECT_LT(steps, 1000);
    EXPECT_GT(distance, c.minDistance);
    EXPECT_LT(distance, c.maxDistance);
    if (c.locks) EXPECT_LT(minSlip, -0.9f);
    else EXPECT_GT(minSlip, -0.4f);
    Vector3 stopped = car->transform()->position();
    Steps(250);
    EXPECT_LT((car->transform()->position() - stopped).magnitude(), 0.01f);
  }
}

TEST_F(WheelTest, SteersTheWayTheWheelsPoint) {
  LoadCar();
  for (float steer : {15.0f, -15.0f}) {
    car->transform()->SetPositionAndRotation({0, 0.6f, 0}, Quaternion::identity());
    Launch(8);
    float x0 = car->transform()->position().x;
    for (int i = 0; i < 50; ++i) {
      Wheel("FL")->steerAngle = Wheel("FR")->steerAngle = steer;
      Steps(1);
    }
    float heading = Vector3::SignedAngle(Vector3::forward(), car->transform()->forward(), Vector3::up());
    float dx = car->transform()->position().x - x0;
    std::printf("[ figures  ] steer %+.0f at 8 m/s for 1 s: heading %+.1f deg, sideways %+.2f m\n", steer, heading, dx);
    // A positive steer angle turns to the right (+x).
    EXPECT_GT(heading * steer, 15.0f * 15.0f);
    EXPECT_GT(dx * steer, 0.0f);
    for (auto* w : wheels) w->steerAngle = 0;
  }
}

TEST_F(WheelTest, SlidesInAHardTurnAtSpeedAndGripsInAGentleOne) {
  LoadCar();
  struct Case {
    float speed, steer;
    bool slides;
  } cases[] = {{5, 10, false}, {25, 35, true}};
  for (const Case& c : cases) {
    car->transform()->SetPositionAndRotation({0, 0.6f, 0}, Quaternion::identity());
    Launch(c.speed);
    float most = 0;
    for (int i = 0; i < 75; ++i) {
      Wheel("FL")->steerAngle = Wheel("FR")->steerAngle = c.steer;
      Steps(1);
      if (i > 10) most = std::max(most, MaxSidewaysSlip());
    }
    std::printf("[ figures  ] %.0f m/s, steer %.0f: largest sideways slip %.2f\n", c.speed, c.steer, most);
    if (c.slides) EXPECT_GT(most, 0.5f);
    else EXPECT_LT(most, 0.1f);
    for (auto* w : wheels) w->steerAngle = 0;
  }
}

TEST_F(WheelTest, RollsOverWhenPushedHardSideways) {
  struct Case {
    float impulse;
    bool rolls;
  } cases[] = {{2000, false}, {9000, true}};
  LoadCar();
  for (const Case& c : cases) {
    car->transform()->SetPositionAndRotation({0, 0.6f, 0}, Quaternion::identity());
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    Steps(50);
    // A side blow at roof height.
    rb->AddForceAtPosition({c.impulse, 0, 0}, car->transform()->TransformPoint({0, 0.6f, 0}), ForceMode::Impulse);
    Steps(150);
    float up = car->transform()->up().y;
    std::printf("[ figures  ] side blow of %.0f N s: the car's up axis ends at y = %.2f\n", c.impulse, up);
    if (c.rolls) EXPECT_LT(up, 0.0f);
    else EXPECT_GT(up, 0.95f);
  }
}

TEST_F(WheelTest, StandsStillOnATenDegreeSlopeWithTheBrakesOn) {
  const char* slope = R"({"name": "Ground", "rotation": [-10, 0, 0], "position": [0, -0.5, 0],
    "components": [{"$type": "BoxCollider", "size": [300, 1, 300]}]})";
  for (const char* yaw : {"0", "90"}) {
    SCOPED_TRACE(std::string("yaw ") + yaw);
    LoadCar(slope, std::string(R"(, "rotation": [-10, )") + yaw + ", 0]", 2000);
    Vector3 start = car->transform()->position();
    float fastest = 0;
    for (int i = 0; i < 200; ++i) {
      Steps(1);
      fastest = std::max(fastest, Speed());
    }
    float moved = (car->transform()->position() - start).magnitude();
    std::printf("[ figures  ] 10 deg slope, yaw %s, brakes on: moved %.5f m in 4 s, top speed %.5f m/s\n", yaw, moved,
                fastest);
    EXPECT_LT(moved, 1e-3f);
    EXPECT_LT(fastest, 1e-3f);
    for (auto* w : wheels) {
      EXPECT_TRUE(w->isGrounded());
    }
    if (std::string(yaw) == "0") {
      // Brakes off, it rolls down at about g sin 10.
      SetAll(0, 0);
      Steps(100);
      float rolled = (car->transform()->position() - start).magnitude();
      EXPECT_NEAR(rolled, 0.5f * 9.81f * std::sin(10 * Mathf::Deg2Rad) * 4, 0.3f);
    }
  }
}

TEST_F(WheelTest, AWheelInTheAirSpinsUpOnItsMotorAndStopsOnItsBrake) {
  LoadCar(kFlat, R"(, "components": [{"$type": "Rigidbody", "isKinematic": true}])");
  car->transform()->SetPosition({0, 10, 0});
  Steps(1);
  WheelCollider* w = Wheel("FL");
  EXPECT_FALSE(w->isGrounded());
  WheelHit h;
  EXPECT_FALSE(w->GetGroundHit(h));
  w->motorTorque = 100;
  Steps(50);
  // One second of 100 N m on I = m r^2 / 2 = 1.225 against the bearing's
  // 0.25 N m per rad/s: w = T / c * (1 - exp(-c t / I)).
  float rpm = w->rpm();
  float omega = 100 / 0.25f * (1 - std::exp(-0.25f * 1 / 1.225f));
  EXPECT_NEAR(rpm, omega * 60 / (2 * Mathf::PI), 0.01f * rpm);
  w->motorTorque = 0;
  w->brakeTorque = 100;
  Steps(60);
  EXPECT_EQ(w->rpm(), 0.0f);
  // Hanging at full travel.
  Vector3 pos;
  Quaternion rot;
  w->GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, 10 - 0.1f - 0.3f, 1e-4f);
}

TEST_F(WheelTest, PressedPastItsFullTravelTheSuspensionStopsOnItsBumpStopsAndKeepsTheBodyOffTheGround) {
  LoadCar();
  auto* log = car->GetComponent<ContactLog>();
  // Six times its weight, as at the bottom of a loop: the spring alone would give way
  // until the body's box, 0.25 m below the wheel tops at full travel, sat on the ground.
  for (int i = 0; i < 100; ++i) {
    rb->AddForce(Vector3::down() * (1500 * 9.81f * 5));
    Steps(1);
  }
  float carried = 0, deepest = 0;
  for (auto* w : wheels) {
    WheelHit h;
    ASSERT_TRUE(w->GetGroundHit(h)) << w->gameObject()->name();
    carried += h.force;
    // How far the wheel's top (0.1 below the origin) came down past full travel.
    deepest = std::max(deepest, 0.35f - (car->transform()->position().y - 0.1f - h.point.y));
  }
  std::printf("[ figures  ] at 6 g: wheels carry %.0f N, %.3f m past full travel\n", carried, deepest);
  EXPECT_NEAR(carried, 6 * 1500 * 9.81f, 0.03f * 6 * 1500 * 9.81f);
  EXPECT_EQ(log->Count("Enter:Ground"), 0) << "the body came down on the ground";
  EXPECT_GT(car->transform()->position().y + 0.2f - 0.4f, 0.1f) << "the body's underside is no higher off the ground";
}

}  // namespace
}  // namespace wv::test
