// The car controller on flat ground: speed value, gears, nitro, reverse, control,
// steering, wheel models and lamps.
#include <cmath>

#include "VehicleFixture.h"
#include "math/Mathf.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/VehicleWheel.h"

namespace wv::test {
namespace {

// Matches the wheel object's name exactly and returns null when no wheel has it, so a caller must
// check the result before using it.
VehicleWheel* WheelNamed(CarController* car, const std::string& name) {
  for (VehicleWheel* w : car->wheels())
    if (w->gameObject()->name() == name) return w;
  return nullptr;
}

TEST_F(VehicleTest, SpeedIsTheBodysSpeedInKilometresPerHour) {
  LoadScene();
  CarController* car = SpawnCar(2);
  EXPECT_LT(car->speed(), 0.5f);
  // Six one-second runs at full gas compare the two values at rising speeds. The tolerance is
  // 0.001 km/h up to 1 km/h and a thousandth of the speed above that, so 0.08 at 80 km/h.
  for (int i = 0; i < 6; ++i) {
    Drive(car, 1.0f, 1);
    float body = car->rigidbody()->velocity().magnitude() * 3.6f;
    EXPECT_NEAR(car->speed(), body, 1e-3f * std::max(1.0f, body));
  }
  EXPECT_GT(car->speed(), 60);
  // Rolling backwards counts too: the value is a speed, not a velocity.
  car->rigidbody()->SetVelocity(car->transform()->forward() * -5);
  // One step without pedals lets the controller take in the velocity just set on the body. Both
  // sides are read after it, so what the step itself slows counts in both.
  Drive(car, 0.02f, 0);
  EXPECT_NEAR(car->speed(), car->rigidbody()->velocity().magnitude() * 3.6f, 1e-3f * car->speed());
  EXPECT_LT(car->forwardSpeed(), 0);
}

TEST_F(VehicleTest, GearsGoUpWithSpeedAndDownAgainWhenBraking) {
  LoadScene();
  // Both cars stay in the same scene, so they are set apart at x = 30 and x = 120.
  for (int n : {1, 4}) {
    CarController* car = SpawnCar(n, {n * 30.0f, 1, 0});
    EXPECT_EQ(car->currentGear, 0);
    int gear = 0, shifts = 0;
    float speedAtLastShift = 0;
    int stepsWithoutDrive = 0;
    bool sawShiftWithoutDrive = false;
    // Gears count from 0, so 3 is the fourth. The loop runs on while the last change is under way,
    // so that its whole delay is counted too; 1250 steps (25 s) is the cap.
    for (int i = 0; i < 1250 && (car->currentGear < 3 || car->changingGear); ++i) {
      Drive(car, 0.02f, 1);
      if (car->changingGear) {
        // Summed over all shifts and divided by their number below: three shifts of 12 or 13 steps
        // give 36 to 39, or 12 to 13 each.
        ++stepsWithoutDrive;
        // While a gear changes the engine does not drive the wheels.
        for (VehicleWheel* w : car->wheels()) EXPECT_EQ(w->wheelCollider()->motorTorque, 0) << "car " << n;
        sawShiftWithoutDrive = true;
      }
      // The gear is read after every single step; with longer runs, two quick shifts would look
      // like a skipped gear.
      if (car->currentGear != gear) {
        EXPECT_EQ(car->currentGear, gear + 1) << "car " << n << " skipped a gear";
        EXPECT_GT(car->speed(), speedAtLastShift);
        speedAtLastShift = car->speed();
        gear = car->currentGear;
        ++shifts;
      }
    }
    EXPECT_EQ(car->currentGear, 3) << "car " << n;
    EXPECT_TRUE(sawShiftWithoutDrive);
    // Each shift holds the drive off for the shift delay (0.25 s = 12 or 13 steps).
    EXPECT_NEAR(stepsWithoutDrive / float(shifts), car->gearShiftingDelay / 0.02f, 1.5f);
    // Braking takes the gears back down to first.
    int last = car->currentGear;
    // Stopping at 3 km/h ends the braking before the held pedal can start to drive the car
    // backwards. The cap is 1000 steps, 20 s.
    for (int i = 0; i < 1000 && car->speed() > 3; ++i) {
      Drive(car, 0.02f, 0, 0.6f);
      EXPECT_LE(car->currentGear, last);
      last = car->currentGear;
    }
    EXPECT_EQ(car->currentGear, 0);
  }
}

TEST_F(VehicleTest, BoostInputIsOneUntilTheNitroBurnsThenItsFactor) {
  LoadScene();
  CarController* car = SpawnCar(3);
  // With a factor of 1 a burning nitro could not be told from an idle one.
  ASSERT_GT(car->nitroFactor, 1);
  struct Case {
    const char* what;
    float gas, nitro, tank;
    float boost;
  } cases[] = {
      {"gas alone", 1, 0, 1, 1},
      {"gas and nitro", 1, 1, 1, car->nitroFactor},
      {"nitro without gas", 0, 1, 1, 1},
      {"an empty tank", 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // The tank is set anew for each case because the case before may have burned some of it. A
    // single step then shows the boost.
    car->nitroAmount = c.tank;
    Drive(car, 0.02f, c.gas, 0, 0, 0, c.nitro);
    EXPECT_FLOAT_EQ(car->boostInput(), c.boost) << c.what;
  }
  // It burns down while held and refills once let go.
  car->nitroAmount = 1;
  Drive(car, 1.0f, 1, 0, 0, 0, 1);
  float after = car->nitroAmount;
  // A full tank lasts nitroDuration seconds, so one second burns 1 / nitroDuration of it: a
  // duration of 5 s would leave 0.8.
  EXPECT_NEAR(after, 1 - 1 / car->nitroDuration, 0.03f);
  Drive(car, 1.0f, 1);
  EXPECT_GT(car->nitroAmount, after);
  EXPECT_FLOAT_EQ(car->boostInput(), 1);
}

TEST_F(VehicleTest, NitroGetsTheCarUpToSpeedSooner) {
  LoadScene();
  float seconds[2];
  for (int boosted = 0; boosted < 2; ++boosted) {
    CarController* car = SpawnCar(3, {boosted * 30.0f, 1, 0});
    int steps = 0;
    // A car that never reaches 100 km/h is timed at 40 s. If neither did, the comparison below
    // would still fail, as 40 is not less than 36.
    while (car->speed() < 100 && steps < 2000) {
      Drive(car, 0.02f, 1, 0, 0, 0, boosted ? 1.0f : 0.0f);
      ++steps;
    }
    seconds[boosted] = steps * 0.02f;
  }
  EXPECT_LT(seconds[1], seconds[0] * 0.9f) << "0-100 km/h: " << seconds[0] << " s, with nitro " << seconds[1] << " s";
}

TEST_F(VehicleTest, TheBrakePedalDrivesBackwardsFromAStandstillAndGasForwardsAgain) {
  LoadScene();
  CarController* car = SpawnCar(1);
  Drive(car, 3, 1);
  ASSERT_GT(car->speed(), 20);
  // Half a second is too short to stop from over 20 km/h, so the direction must not have flipped
  // yet.
  Drive(car, 0.5f, 0, 1);
  EXPECT_EQ(car->direction, 1) << "still rolling forwards: the pedal brakes";
  // The pedal stays down throughout: the first part of these six seconds stops the car, the rest
  // drives it backwards.
  Drive(car, 6, 0, 1);
  EXPECT_EQ(car->direction, -1);
  EXPECT_LT(car->forwardSpeed(), -2);
  EXPECT_LE(car->speed(), car->maxReverseSpeed + 2);
  Drive(car, 4, 1);
  EXPECT_EQ(car->direction, 1);
  EXPECT_GT(car->forwardSpeed(), 2);
}

TEST_F(VehicleTest, WithoutControlOrEngineTheCarGoesNowhere) {
  LoadScene();
  CarController* car = SpawnCar(2);
  // Taken after SpawnCar has let the car settle, so the drop onto its wheels does not count as
  // movement.
  Vector3 start = car->transform()->position();
  car->canControl = false;
  // Full gas and full steering. Drive writes the inputs before each step, so a gasInput of 0
  // afterwards means that the step itself cleared it.
  Drive(car, 2, 1, 0, 1);
  EXPECT_LT((car->transform()->position() - start).magnitude(), 0.05f);
  EXPECT_EQ(car->gasInput, 0) << "inputs are cleared while the car may not be controlled";

  car->canControl = true;
  // Control is given back first, so that the stopped engine alone holds the car here.
  car->KillEngine();
  Drive(car, 2, 1);
  EXPECT_LT((car->transform()->position() - start).magnitude(), 0.05f);
  EXPECT_LT(car->engineRPM, 1);
  car->StartEngine();
  Drive(car, 2, 1);
  EXPECT_GT((car->transform()->position() - start).magnitude(), 3);
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeedAndTheWheelModelsFollowTheColliders) {
  LoadScene();
  CarController* car = SpawnCar(3);
  float parked = car->SteerLimit();
  EXPECT_NEAR(parked, car->steerAngle, 0.5f);
  VehicleWheel* front = WheelNamed(car, "FL");
  VehicleWheel* rear = WheelNamed(car, "RL");
  ASSERT_TRUE(front && rear && front->model && rear->model);

  // The wheels turn at the steering rate, not at once.
  Drive(car, 0.1f, 0, 0, 1);
  EXPECT_NEAR(front->wheelCollider()->steerAngle, car->steeringRate * 0.1f, 0.5f);
  // With the 0.1 s above this makes 0.6 s of full steering, long enough to reach the limit and
  // stay there.
  Drive(car, 0.5f, 0, 0, 1);
  EXPECT_NEAR(front->wheelCollider()->steerAngle, car->SteerLimit(), 0.01f);
  EXPECT_EQ(rear->wheelCollider()->steerAngle, 0);
  Steps(1);  // the models are posed after the step, each frame
  // Measured against the car's own yaw and the short way round, so a car heading of 359.9 instead
  // of 0 does not spoil the difference.
  float modelYaw = Mathf::DeltaAngle(car->transform()->eulerAngles().y, front->model->eulerAngles().y);
  EXPECT_NEAR(modelYaw, parked, 0.5f);
  Vector3 pos;
  Quaternion rot;
  front->wheelCollider()->GetWorldPose(pos, rot);
  EXPECT_LT((front->model->position() - pos).magnitude(), 1e-3f);

  // Straightens the wheels before the run, as AccelerateTo is meant for a straight line.
  Drive(car, 0.5f, 0, 0, 0);
  AccelerateTo(car, 90);
  float fast = car->SteerLimit();
  EXPECT_LT(fast, parked * 0.6f);
  // At 90 km/h the limit is still on its way down and has not reached its high-speed value.
  EXPECT_GT(fast, car->highSpeedSteerAngle);
  // A rolling wheel's model spins.
  Quaternion before = rear->model->rotation();
  // Three steps are 0.06 s, about 1.5 m of rolling at 90 km/h.
  Steps(3);
  EXPECT_GT(Quaternion::Angle(before, rear->model->rotation()), 5);
}

TEST_F(VehicleTest, BrakeLightsShowTheBrakeInputAndIndicatorsBlink) {
  LoadScene();
  CarController* car = SpawnCar(1);
  std::vector<VehicleLight*> brake, left;
  for (VehicleLight* l : car->gameObject()->GetComponentsInChildren<VehicleLight>()) {
    if (l->kind == VehicleLightKind::Brake) brake.push_back(l);
    if (l->kind == VehicleLightKind::IndicatorLeft) left.push_back(l);
  }
  // The counts are asserted because the loop below reads left[0] and the brake checks would pass
  // on an empty list.
  ASSERT_EQ(brake.size(), 2u);
  ASSERT_EQ(left.size(), 1u);
  Drive(car, 0.04f, 0, 0.001f);  // a touch of the pedal lights them
  for (auto* l : brake) EXPECT_TRUE(l->isOn());
  Drive(car, 0.04f, 0, 0);
  for (auto* l : brake) EXPECT_FALSE(l->isOn());
  car->indicatorsOn = IndicatorMode::Left;
  int on = 0, frames = 0;
  for (; frames < 120; ++frames) {
    // Steps by the world's default frame of 1/60 s, not the fixture's 0.02 s, so 120 frames are
    // two seconds. Being lit for 31 to 89 of them rules out a lamp that is stuck on or off.
    world.Step(1);
    on += left[0]->isOn() ? 1 : 0;
  }
  EXPECT_GT(on, 30);
  EXPECT_LT(on, 90);
}

}  // namespace
}  // namespace wv::test
