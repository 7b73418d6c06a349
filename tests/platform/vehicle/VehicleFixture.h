#pragma once
// A headless world with the vehicle package and the layers it stands on
// (physics, input, the null renderer, audio types), the repository's content
// (the five player cars), and helpers to put a car on flat ground and drive it
// by its inputs one physics step (0.02 s) at a time.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneObject.h"
#include "physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"

namespace wv::test {

// Ground for the car tests: a 4 km square of flat "Ground" at y = 0.
extern const char* kFlatGround;

class VehicleTest : public ::testing::Test {
 protected:
  VehicleTest();
  ~VehicleTest() override;

  // Loads `objects` (JSON object entries, comma separated) as the scene.
  void LoadScene(const std::string& objects = kFlatGround);
  // Spawns PlayerCarN at the pose as the player's car, externally driven, and lets it settle.
  CarController* SpawnCar(int n, Vector3 position = {0, 1, 0}, float yaw = 0, bool settle = true);
  // Physics steps of 0.02 s, one per frame.
  void Steps(int n) { world.Step(n, 0.02); }
  // Holds the given inputs for `seconds`.
  void Drive(CarController* car, float seconds, float gas, float brake = 0, float steer = 0, float handbrake = 0,
             float nitro = 0);
  // Accelerates straight with full gas to `kmh` (true) or gives up after `limit` seconds.
  bool AccelerateTo(CarController* car, float kmh, float limit = 30);

  TestWorld world;
};

}  // namespace wv::test
