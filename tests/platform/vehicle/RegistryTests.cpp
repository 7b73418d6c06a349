// Spawning cars and the registry of the player's vehicle and camera.
#include "VehicleFixture.h"
#include "core/Template.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// The second part begins with a comma because LoadScene puts the text into one JSON array, where
// the camera follows the ground entry.
const std::string kGroundAndCamera = std::string(kFlatGround) +
                                     R"(, {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -20],
    "components": [{"$type": "PlayerCamera"}]})";

TEST_F(VehicleTest, ASpawnIsThePlayersOnlyVehicleUntilTheNextReplacesIt) {
  LoadScene(kGroundAndCamera);
  auto* camera = SceneObject::Find("Main Camera")->GetComponent<PlayerCamera>();
  // The camera registers itself as the scene loads, before there is a car to follow.
  ASSERT_EQ(VehicleRegistry::activePlayerCamera(), camera);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), nullptr);

  // No frame runs between the spawn and the checks, so registration, control, engine and camera
  // must all be in place when Spawn returns.
  CarController* first = VehicleRegistry::Spawn("PlayerCar1", {0, 1, 0}, Quaternion::identity(), true, true, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), first);
  EXPECT_TRUE(first->canControl);
  EXPECT_TRUE(first->engineRunning);
  EXPECT_EQ(camera->followed(), first);

  CarController* second = VehicleRegistry::Spawn("PlayerCar4", {10, 1, 0}, Quaternion::Euler(0, 90, 0), true, true, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), second);
  EXPECT_EQ(camera->followed(), second);
  // The replaced car stays until its owner destroys it, but no longer answers the controls.
  EXPECT_FALSE(first->canControl);
  EXPECT_TRUE(second->canControl);
  // Replacing the player's vehicle only changes who is active; both cars still exist and are
  // found.
  EXPECT_EQ(VehicleRegistry::FindAll().size(), 2u);
  Vector3 p = second->transform()->position();
  EXPECT_NEAR(p.x, 10, 1e-4f);
  EXPECT_NEAR(second->transform()->eulerAngles().y, 90, 1e-3f);

  // A car spawned but not registered leaves the registry alone.
  CarController* other = VehicleRegistry::Spawn("PlayerCar2", {-10, 1, 0}, Quaternion::identity(), false, false, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), second);
  EXPECT_FALSE(other->canControl);
  EXPECT_FALSE(other->engineRunning);

  Destroy(second->gameObject());
  // The destruction is checked after a frame has run. The registry then holds no active vehicle
  // and does not fall back to the first car; the two cars still found are the first and the
  // unregistered one.
  Steps(1);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), nullptr);
  EXPECT_EQ(VehicleRegistry::FindAll().size(), 2u);
}

TEST_F(VehicleTest, SpawningSomethingThatIsNoCarLeavesNothingBehind) {
  LoadScene();
  size_t before = world.engine().objectCount();
  // A valid template that can be instantiated but carries only a collider, so the spawn fails for
  // want of a CarController and not for a bad template.
  Template crate("Crate", ParseJson(R"({"name": "Crate", "components": [{"$type": "BoxCollider"}]})").value, "test");
  EXPECT_EQ(VehicleRegistry::Spawn(crate, {0, 1, 0}, Quaternion::identity(), true, true, true), nullptr);
  EXPECT_EQ(VehicleRegistry::Spawn("NoSuchCar", {0, 1, 0}, Quaternion::identity(), true, true, true), nullptr);
  // Compared with the count taken before both attempts, so an object created and then rejected
  // must be gone at once, without a frame in between.
  EXPECT_EQ(world.engine().objectCount(), before);
  EXPECT_EQ(VehicleRegistry::activePlayerVehicle(), nullptr);
  EXPECT_TRUE(world.log().Contains("'Crate' has no CarController"));
  EXPECT_TRUE(world.log().Contains("no car template 'NoSuchCar'"));
}

}  // namespace
}  // namespace wv::test
