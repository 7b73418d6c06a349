/*
 * Builds the world that the car tests share and drives cars in it through their inputs. Types are
 * registered and input and physics installed before a scene can load. Settings and input state
 * outlive a single world, so they are reset both before and after each test. AccelerateTo relies
 * on Drive, which relies on Steps.
 */
#include "VehicleFixture.h"

#include "audio/AudioModule.h"
#include "combat/CombatModule.h"
#include "destructible/Destructible.h"
#include "input/Input.h"
#include "physics/PhysicsService.h"
#include "render/Renderer.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {

const char* kFlatGround = R"({"name": "Ground", "layer": "Ground", "static": true, "position": [0, -0.5, 0],
  "components": [{"$type": "BoxCollider", "size": [4000, 1, 4000]}]})";

VehicleTest::VehicleTest() {
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterVehicleTypes();
  // The player cars carry the game's ramming values and wreck effect.
  RegisterDestructibleTypes();
  RegisterCombatTypes();
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  VehicleSettings::Reset();
  Input::Reset();
}

VehicleTest::~VehicleTest() {
  VehicleSettings::Reset();
  Input::Reset();
}

void VehicleTest::LoadScene(const std::string& objects) { ASSERT_TRUE(world.Load("{\"objects\": [" + objects + "]}")); }

CarController* VehicleTest::SpawnCar(int n, Vector3 position, float yaw, bool settle) {
  CarController* car = VehicleRegistry::Spawn("PlayerCar" + std::to_string(n), position, Quaternion::Euler(0, yaw, 0),
                                              true, true, true);
  EXPECT_NE(car, nullptr);
  // EXPECT_NE records the failure but does not stop the function, so null must be returned before
  // the car is used.
  if (!car) return nullptr;
  car->externalController = true;
  if (settle) Steps(60);
  return car;
}

void VehicleTest::Drive(CarController* car, float seconds, float gas, float brake, float steer, float handbrake,
                        float nitro) {
  // Rounds to the nearest whole step: 1/15 s is 3.33 steps and runs 3.
  int steps = static_cast<int>(seconds / 0.02f + 0.5f);
  for (int i = 0; i < steps; ++i) {
    // Written again before every step, since the controller may clear its inputs during one.
    car->gasInput = gas;
    car->brakeInput = brake;
    car->steerInput = steer;
    car->handbrakeInput = handbrake;
    car->nitroInput = nitro;
    Steps(1);
  }
}

bool VehicleTest::AccelerateTo(CarController* car, float kmh, float limit) {
  for (float t = 0; t < limit; t += 0.02f) {
    if (car->speed() >= kmh) return true;
    Drive(car, 0.02f, 1);
  }
  // The last step may have reached the speed just as the time ran out.
  return car->speed() >= kmh;
}

}  // namespace wv::test
