// The player camera and the follow and look-at camera components.
#include "VehicleFixture.h"
#include "math/Mathf.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/SmoothLookAt.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// Extra objects for LoadScene, joined by commas after the flat ground. A test can append more in
// the same way, beginning with a comma, as the wall test does.
const std::string kCameras = std::string(kFlatGround) + R"(,
  {"name": "Main Camera", "position": [0, 30, 0], "components": [{"$type": "PlayerCamera"}]},
  {"name": "Follower", "position": [50, 20, 50], "components": [{"$type": "FollowCamera", "distance": 10, "height": 5}]},
  {"name": "Watcher", "position": [0, 3, -40], "components": [{"$type": "SmoothLookAt", "damping": 6}]})";

// Where `p` lies seen from the car: (right, up, ahead).
Vector3 FromCar(CarController* car, Vector3 p) { return car->transform()->InverseTransformPoint(p); }

// Positions are checked in the car's own frame, where negative z is behind it, so the same checks
// hold whichever way the car faces.
TEST_F(VehicleTest, ThePlayerCameraRidesBehindTheCarAndLooksBackOnRequest) {
  LoadScene(kCameras);
  auto* cam = SceneObject::Find("Main Camera")->GetComponent<PlayerCamera>();
  CarController* car = SpawnCar(2, {0, 1, 0}, 0);
  // The camera starts 30 up, yet a single step is enough to put it behind the car: it does not
  // ease in from its scene position.
  Steps(1);
  Vector3 seen = FromCar(car, cam->transform()->position());
  EXPECT_NEAR(seen.z, -cam->distance, 0.3f);
  EXPECT_NEAR(seen.x, 0, 0.1f);
  EXPECT_GT(seen.y, 1.5f);
  // It looks at the car.
  Vector3 toCar = (car->transform()->position() - cam->transform()->position()).normalized();
  // A dot product of 0.97 is an angle of about 14 degrees, so the view may be off the car's origin
  // by no more than that.
  EXPECT_GT(Vector3::Dot(toCar, cam->transform()->forward()), 0.97f);

  // The car turns round: the camera swings after it, smoothly rather than at once.
  car->Teleport(car->transform()->position(), Quaternion::Euler(0, 90, 0));
  Steps(2);
  // After the quarter turn, the camera's old place behind the car is at the car's side. A large
  // sideways offset therefore means it has not caught up yet.
  Vector3 early = FromCar(car, cam->transform()->position());
  EXPECT_GT(std::fabs(early.x), 2.0f) << "still swinging";
  Steps(120);
  Vector3 settled = FromCar(car, cam->transform()->position());
  EXPECT_NEAR(settled.z, -cam->distance, 0.3f);
  EXPECT_NEAR(settled.x, 0, 0.3f);

  car->lookBack = true;
  // Unlike the swing above, looking back takes effect within one step, both ways.
  Steps(1);
  EXPECT_NEAR(FromCar(car, cam->transform()->position()).z, cam->distance, 0.3f);
  car->lookBack = false;
  Steps(1);
  EXPECT_NEAR(FromCar(car, cam->transform()->position()).z, -cam->distance, 0.3f);
}

TEST_F(VehicleTest, ThePlayerCameraStaysOnThisSideOfAWall) {
  LoadScene(kCameras + R"(, {"name": "Wall", "position": [0, 2, -4], "components": [{"$type": "BoxCollider", "size": [20, 4, 0.5]}]})");
  auto* cam = SceneObject::Find("Main Camera")->GetComponent<PlayerCamera>();
  SpawnCar(2, {0, 1, 0}, 0);
  Steps(1);
  // The wall is centred at z -4 and is 0.5 thick, so the face towards the car is at -4 + 0.25 =
  // -3.75.
  EXPECT_GT(cam->transform()->position().z, -3.75f);
}

TEST_F(VehicleTest, FollowAndLookAtCamerasCloseInOnTheirTarget) {
  LoadScene(kCameras);
  auto* follow = SceneObject::Find("Follower")->GetComponent<FollowCamera>();
  auto* look = SceneObject::Find("Watcher")->GetComponent<SmoothLookAt>();
  CarController* car = SpawnCar(1, {0, 1, 0}, 30);
  follow->SetTarget(car->transform());
  look->SetTarget(car->transform());
  Steps(1);
  // The angle between the view direction and the line to the car, after one step; more than a
  // degree means it is still turning.
  float firstAim = Vector3::Angle(look->transform()->forward(), car->transform()->position() - look->transform()->position());
  EXPECT_GT(firstAim, 1) << "the look-at eases in";
  world.Step(240);
  Vector3 seen = FromCar(car, follow->transform()->position());
  EXPECT_NEAR(seen.z, -follow->distance, 0.5f);
  // Height is measured along the world's y, while the distance above is taken in the car's frame.
  EXPECT_NEAR(follow->transform()->position().y - car->transform()->position().y, follow->height, 0.2f);
  EXPECT_LT(Vector3::Angle(look->transform()->forward(), car->transform()->position() - look->transform()->position()), 0.5f);
  // Without a target they stay where they are.
  follow->SetTarget(nullptr);
  Vector3 before = follow->transform()->position();
  world.Step(10);
  EXPECT_EQ(follow->transform()->position(), before);
}

}  // namespace
}  // namespace wv::test
