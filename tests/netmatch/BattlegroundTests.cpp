// The match arena "ZurodEdor_Iviva" as generated: four spawn pads on its
// floor facing the middle, a route round it, a navigation mesh that joins
// the corners around the cover, every networked car drivable from its pad
// and over the deck, and out-of-bounds ground beyond the wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>

#include "audio/AudioModule.h"
#include "combat/CombatModule.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "destructible/Destructible.h"
#include "input/Input.h"
#include "math/Mathf.h"
#include "nav/Navigation.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "physics/PhysicsService.h"
#include "profile/ProfileModule.h"
#include "profile/SpawnManager.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/WaypointRoute.h"

namespace wv::test {
namespace {

// Loads the arena scene into a physics and navigation world with no window and measures it by
// driving and probing. The constructor registers the types the scene refers to, installs the
// services and loads the scene, so each test starts with a fresh arena. Pads supplies the spawn
// points, Car and DriveTowards put a vehicle down and steer it step by step, and GroundUnder and
// OutOfBoundsAt ask physics what lies at a point. The limits in the tests tie the arena's layout
// to what the cars can do, so a change to either may call for new numbers.
class Battleground : public ::testing::Test {
 protected:
  Battleground() {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterVehicleTypes();
    RegisterDestructibleTypes();
    RegisterCombatTypes();
    RegisterProfileTypes();
    RegisterSharedUtilityTypes();
    RegisterNetlayerTypes();
    RegisterNetMatchTypes();
    InstallInput(world.engine());
    InstallPhysics(world.engine());
    InstallNavigation(world.engine());
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is reported with EXPECT.
    std::string err;
    EXPECT_TRUE(world.engine().LoadSceneNow("ZurodEdor_Iviva", &err)) << err;
  }
  std::vector<Transform*> Pads() {
    std::vector<Transform*> out;
    for (auto& p : SpawnManager::s_Instance()->spawnPoints) out.push_back(p->transform());
    return out;
  }
  // Returns null if the spawn fails, which callers check. Otherwise external control is switched
  // on, so that the inputs set by the tests drive the car, and 50 steps of 0.02 s give it one
  // second to settle on its wheels.
  CarController* Car(int n, Vector3 at, float yaw) {
    CarController* car = VehicleRegistry::Spawn("NetworkCar" + std::to_string(n), at, Quaternion::Euler(0, yaw, 0),
                                                false, true, true);
    if (car) {
      car->externalController = true;
      world.Step(50, 0.02);
    }
    return car;
  }
  // One control step of 0.02 s towards a point; call it in a loop. Heights are dropped from both
  // directions, so a slope does not disturb the steering angle.
  void DriveTowards(CarController* car, Vector3 aim, float kmh) {
    Vector3 to = aim - car->transform()->position();
    to.y = 0;
    Vector3 fwd = car->transform()->forward();
    fwd.y = 0;
    // The angle is scaled by the steering limit: with a limit of 30 degrees, 15 degrees off gives
    // 0.5 and 60 degrees off is cut to 1. The floor of 5 keeps a very small limit from blowing up
    // the quotient.
    car->steerInput = Mathf::Clamp(Vector3::SignedAngle(fwd, to, Vector3::up()) / std::max(5.0f, car->SteerLimit()),
                                   -1.0f, 1.0f);
    float err = kmh - car->speed();
    // With 40 wanted, the throttle is full up to 32 and half at 36. Braking starts more than 6
    // over: at 49 it is (9 - 6) / 15 = 0.2. Between 40 and 46 the car coasts, which avoids
    // flicking between the pedals.
    car->gasInput = Mathf::Clamp01(err / 8);
    car->brakeInput = err < -6 ? Mathf::Clamp01((-err - 6) / 15) : 0.0f;
    world.Step(1, 0.02);
  }
  // The ray starts 2 above the point and is 6 long, so it finds ground down to 4 below it.
  // Triggers are ignored because they carry no car; null means that nothing was hit.
  static Collider* GroundUnder(Vector3 p) {
    RaycastHit hit;
    if (!Physics::Raycast(p + Vector3::up() * 2, Vector3::down(), hit, 6, LayerMask::Everything,
                          QueryTriggerInteraction::Ignore))
      return nullptr;
    return hit.collider;
  }
  static bool OutOfBoundsAt(Vector3 p) {
    // Triggers are included here, unlike in GroundUnder, so a zone without a solid surface counts
    // as well.
    for (Collider* c : Physics::OverlapSphere(p, 0.5f, LayerMask::Everything, QueryTriggerInteraction::Collide))
      if (c->CompareTag("SurfaceCollider")) return true;
    return false;
  }

  TestWorld world;
};

TEST_F(Battleground, FourPadsOnTheFloorFaceTheMiddleAndARouteGoesRound) {
  ASSERT_NE(SpawnManager::s_Instance(), nullptr);
  auto pads = Pads();
  ASSERT_EQ(pads.size(), 4u);
  for (size_t i = 0; i < pads.size(); ++i) {
    Vector3 p = pads[i]->position();
    Collider* ground = GroundUnder(p);
    ASSERT_NE(ground, nullptr) << "pad " << i;
    EXPECT_FALSE(ground->CompareTag("SurfaceCollider")) << "pad " << i;
    // Taking the larger of the two distances tests against a square, not a circle.
    EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 70.0f) << "inside the wall";
    Vector3 toMiddle = Vector3(-p.x, 0, -p.z).normalized();
    // A dot product of 0.99 allows about 8 degrees between the pad's heading and the direction to
    // the origin.
    EXPECT_GT(Vector3::Dot(pads[i]->forward(), toMiddle), 0.99f) << "pad " << i;
    // Comparing with earlier pads alone covers each pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_GT(Vector3::Distance(p, pads[j]->position()), 50.0f);
    EXPECT_FALSE(OutOfBoundsAt(p));
  }
  auto* route = SceneObject::Find("AutopilotRoute")->GetComponent<WaypointRoute>();
  ASSERT_NE(route, nullptr);
  EXPECT_GE(route->count(), 8);
  for (int i = 0; i < route->count(); ++i) {
    EXPECT_NE(GroundUnder(route->point(i)), nullptr) << i;
    // Raised by 1, the half-unit sphere spans 0.5 to 1.5 above the point and so probes the space a
    // car passes through.
    EXPECT_FALSE(OutOfBoundsAt(route->point(i) + Vector3(0, 1, 0))) << i;
  }
}

TEST_F(Battleground, TheNavigationMeshJoinsOppositeCornersAroundTheCover) {
  ASSERT_TRUE(Navigation::hasNavMesh());
  auto pads = Pads();
  std::vector<Vector3> corners;
  ASSERT_TRUE(Navigation::CalculatePath(pads[0]->position(), pads[1]->position(), corners));
  ASSERT_GE(corners.size(), 2u);
  EXPECT_LT(Vector3::Distance(corners.back(), pads[1]->position()), 2.0f);
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
  // A path cannot be shorter than the straight line; the 1 allows for ends that are moved slightly
  // onto the mesh.
  EXPECT_GT(length, Vector3::Distance(pads[0]->position(), pads[1]->position()) - 1);
  // Points within 70 of the middle on both axes are less than 198 apart on the flat (140 times the
  // root of 2), so 220 leaves some room for going round the cover without accepting a wide detour.
  EXPECT_LT(length, 220.0f);
}

TEST_F(Battleground, EveryCarDrivesFromItsPadAndOverTheDeck) {
  auto pads = Pads();
  for (int n = 1; n <= 5; ++n) {
    // From a pad towards the middle, stopping short of the container that covers the way.
    Transform* pad = pads[static_cast<size_t>(n - 1) % pads.size()];
    CarController* car = Car(n, pad->position() + Vector3(0, 0.4f, 0), pad->rotation().eulerAngles().y);
    ASSERT_NE(car, nullptr) << n;
    // 0.65 of the pad's position lies 35 percent of the way to the middle.
    Vector3 aim = pad->position() * 0.65f;
    // At most 600 steps, 12 s of driving. The loop also ends on a timeout, so the distance is
    // checked again afterwards.
    for (int i = 0; i < 600 && Vector3::Distance(car->transform()->position(), aim) > 4; ++i) DriveTowards(car, aim, 40);
    EXPECT_LT(Vector3::Distance(car->transform()->position(), aim), 4.0f) << "car " << n;
    EXPECT_GT(car->transform()->up().y, 0.95f) << "car " << n;
    // Removed at once, so that it is not in the way of the next car.
    DestroyImmediate(car->gameObject());
    // Up the north ramp, across the deck and down the south one.
    car = Car(n, {0, 1.0f, 26}, 180);
    ASSERT_NE(car, nullptr) << n;
    float highest = 0;
    for (int i = 0; i < 600 && car->transform()->position().z > -24; ++i) {
      // The target lies beyond the finish at z -24, so the car is still being steered straight
      // ahead when it crosses that line.
      DriveTowards(car, {0, 0, -30}, 30);
      highest = std::max(highest, car->transform()->position().y);
    }
    EXPECT_LE(car->transform()->position().z, -24.0f) << "car " << n;
    // The height proves the route: a car that went round the deck would also reach the finish, but
    // not climb.
    EXPECT_GT(highest, 2.5f) << "car " << n << " went over the deck";
    car->gasInput = 0;
    car->brakeInput = 1;
    // Two seconds of braking, then the car has to stand on all four wheels, almost level.
    world.Step(100, 0.02);
    EXPECT_EQ(car->groundedWheelCount(), 4) << "car " << n;
    EXPECT_GT(car->transform()->up().y, 0.98f) << "car " << n;
    DestroyImmediate(car->gameObject());
  }
}

// Nobody sets the car's inputs here: the test does not even pass the car to the pilot, which has
// to find and drive it.
TEST_F(Battleground, TheAutopilotLapsTheOuterLaneOverItsKickers) {
  Autopilot* pilot = InstallAutopilot(world.engine());
  pilot->out = nullptr;
  Transform* pad = Pads()[0];
  ASSERT_NE(VehicleRegistry::Spawn("NetworkCar2", pad->position(), pad->rotation(), true, true, true), nullptr);
  world.Step(60 * 60);  // a minute at 60 frames a second
  // Printed on success as well, so the margin above the limits below can be seen.
  std::printf("[ figures  ] waypoints %d, longest airborne %.2f s\n", pilot->waypointsPassed, pilot->longestAirborne);
  EXPECT_GE(pilot->waypointsPassed, 16) << "a lap of the route";
  EXPECT_GT(pilot->longestAirborne, 0.1f) << "off a kicker";
  // Leaving the arena or needing a recovery fails the run even when enough waypoints were passed.
  EXPECT_EQ(pilot->outOfBounds, 0);
  EXPECT_EQ(pilot->recoveries, 0);
}

TEST_F(Battleground, BeyondTheWallIsOutOfBounds) {
  for (Vector3 p : {Vector3(100, 1, 0), Vector3(-100, 1, 30), Vector3(20, 1, 120), Vector3(-40, 1, -90)})
    EXPECT_TRUE(OutOfBoundsAt(p)) << p.x << " " << p.z;
  // The point at x -70 pins the edge: with a probe of 0.5 the zone must begin beyond 70.5 on that
  // side, while -100 must already be inside it.
  for (Vector3 p : {Vector3(0, 1, 0), Vector3(60, 1, 60), Vector3(-70, 1, 10)}) EXPECT_FALSE(OutOfBoundsAt(p));
}

}  // namespace
}  // namespace wv::test
