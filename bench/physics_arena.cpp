// One physics step of a derby arena: a bowl of triangles with ramps and
// crates, 20 four-wheeled cars driving and steering (4 wheel probes each) and
// 6 obstacle rays per car per step, as the enemy cars cast them. The second
// case adds a navigation agent per car that gets a new destination every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/TypeRegistry.h"
#include "nav/NavMeshAgent.h"
#include "nav/Navigation.h"
#include "physics/BoxCollider.h"
#include "physics/MeshCollider.h"
#include "physics/Physics.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

using namespace wv;

namespace {

// Also the divisor for the spacing of the starting ring and for the mean speed, so both follow
// when it changes.
constexpr int kCars = 20;
long g_rayHits = 0;

// Chases a point that circles the arena at about 12 m/s, backs out when
// stuck, and looks ahead with six rays each step.
class BenchDriver : public Component {
 public:
  // Offset in radians on the circling target. MakeCar gives car i the value i, which spreads the
  // cars' targets round the circle.
  float phase = 0;
  // Order matters: FixedUpdate steers the first two and drives the rest, so the front wheels must
  // be added first.
  std::vector<WheelCollider*> wheels;
  // Stays null in the arena without agents.
  NavMeshAgent* agent = nullptr;
  // Seconds spent below 1 m/s, and seconds left of backing out.
  float stuck = 0, reversing = 0;

  void FixedUpdate() override {
    float t = Time::time(), dt = Time::deltaTime();
    Transform* tr = transform();
    // Radius 30 at 0.3 radians per second, so the point itself moves at 9 m/s.
    Vector3 target{std::sin(t * 0.3f + phase) * 30, 0, std::cos(t * 0.3f + phase) * 30};
    Vector3 local = tr->InverseTransformPoint(target);
    // In the car's own frame z is ahead and x is to the right, so the angle is 0 straight ahead
    // and positive to the right. A target at local (10, 0, 10) gives 45 degrees, which is clamped
    // to 25.
    float steer = Mathf::Clamp(std::atan2(local.x, local.z) * Mathf::Rad2Deg, -25.0f, 25.0f);
    float speed = GetComponent<Rigidbody>()->velocity().magnitude();
    stuck = speed < 1 ? stuck + dt : 0;
    // The 1.5 s is renewed on every step while the car stays stuck, so the countdown only gets
    // going once it moves at 1 m/s or more and stuck falls back to 0.
    if (stuck > 1) reversing = 1.5f;
    reversing -= dt;
    // Backing out wins over everything else. Otherwise the car pulls up to 12 m/s and then coasts,
    // and the brakes below come on only above 14, which leaves a band with neither.
    float motor = reversing > 0 ? -600.0f : (speed < 12 ? 600.0f : 0.0f);
    for (size_t i = 0; i < wheels.size(); ++i) {
      // Steering is mirrored in reverse, so that the nose still swings towards the target while
      // the car rolls backwards.
      if (i < 2) wheels[i]->steerAngle = reversing > 0 ? -steer : steer;
      else wheels[i]->motorTorque = motor;
      wheels[i]->brakeTorque = speed > 14 ? 800.0f : 0.0f;
    }
    Vector3 origin = tr->position() + tr->up() * -0.1f;
    // Paired by index with lengths: four long rays fan out ahead, and two short ones look to the
    // sides.
    const float angles[6] = {25, -25, 7, -7, 90, -90};
    const float lengths[6] = {20, 20, 20, 20, 3, 3};
    for (int i = 0; i < 6; ++i) {
      // Turning about the car's own up axis keeps the fan level with the car when it tilts on a
      // ramp or slope.
      Vector3 dir = Quaternion::AngleAxis(angles[i], tr->up()) * tr->forward();
      RaycastHit hit;
      if (Physics::Raycast(origin, dir, hit, lengths[i], LayerMask::Everything)) ++g_rayHits;
    }
    // This circle runs at 1 radian per second with radius 40, so the destination shifts by about
    // 0.8 m per 0.02 s step. It feeds only the agent; the car's steering does not use it.
    if (agent) agent->SetDestination({std::sin(t + phase) * 40, 0, std::cos(t + phase) * 40});
  }
};

SceneObject* MakeCar(int i, bool withAgent) {
  float a = 2 * Mathf::PI * static_cast<float>(i) / kCars;
  SceneObject* car = SceneObject::Create("Car" + std::to_string(i));
  // Cars stand evenly on a ring of radius 35, 18 degrees apart, each facing along the ring. Car 0
  // is at (0, 1.2, 35) and faces +x, the way the targets circle.
  car->transform()->SetPositionAndRotation({std::sin(a) * 35, 1.2f, std::cos(a) * 35},
                                           Quaternion::Euler(0, a * Mathf::Rad2Deg + 90, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  rb->mass = 1500;
  rb->drag = 0.05f;
  // Turned off so that the lowered centre of mass set next is the one used; a lower centre makes
  // the car harder to roll over.
  rb->automaticCenterOfMass = false;
  rb->centerOfMass = {0, -0.2f, 0};
  auto* body = car->AddComponent<BoxCollider>();
  body->center = {0, 0.2f, 0};
  body->size = {1.8f, 0.8f, 4.2f};
  auto* driver = car->AddComponent<BenchDriver>();
  driver->phase = static_cast<float>(i);
  // Front pair first, then the rear pair, as the driver's wheel indices expect.
  const Vector3 spots[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
  for (const Vector3& s : spots) {
    SceneObject* w = SceneObject::Create("Wheel", car->transform());
    w->transform()->SetLocalPosition(s);
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->suspensionDistance = 0.3f;
    driver->wheels.push_back(wc);
  }
  if (withAgent) {
    // The agent gets a child object of its own, apart from the body that the wheels drive.
    SceneObject* nav = SceneObject::Create("Navigator", car->transform());
    driver->agent = nav->AddComponent<NavMeshAgent>();
    driver->agent->radius = 1;
    driver->agent->speed = 1;
    driver->agent->avoidancePriority = 99;
  }
  return car;
}

// Builds the whole scene in code and warms it up. Each benchmark function constructs its own,
// before its timed loop, so setup is not measured.
struct Arena {
  std::unique_ptr<Engine> engine;
  explicit Arena(bool withAgents) {
    Debug::SetEcho(false);
    Application::SetPersistentDataPath("/tmp/wreckvale-bench");
    EngineOptions o;
    o.loadProject = false;
    engine = std::make_unique<Engine>(o);
    RegisterPhysicsTypes();
    RegisterNavTypes();
    TypeRegistry::Get().ComponentType<BenchDriver>("BenchDriver");
    InstallPhysics(*engine);
    InstallNavigation(*engine);
    SceneObject* bowl = SceneObject::Create("Bowl");
    bowl->isStatic = true;
    auto* mesh = bowl->AddComponent<MeshCollider>();
    mesh->shape = MeshShape::Bowl;
    mesh->radius = 90;
    mesh->floorRadius = 55;
    mesh->depth = 15;
    mesh->segments = 64;
    mesh->rings = 12;
    // Fixed posts and loose crates that the cars push about.
    for (int i = 0; i < 24; ++i) {
      float a = 2 * Mathf::PI * static_cast<float>(i) / 24;
      // Every third one is a static post without a Rigidbody: 8 posts and 16 loose crates.
      bool post = i % 3 == 0;
      SceneObject* crate = SceneObject::Create((post ? "Post" : "Crate") + std::to_string(i));
      crate->isStatic = post;
      // Odd ones lie on a narrower ellipse than even ones. At y = 1 a 2 m box has its underside at
      // 0.
      crate->transform()->SetPositionAndRotation({std::sin(a) * (i % 2 ? 20.0f : 45.0f), 1, std::cos(a) * 25},
                                                 Quaternion::Euler(0, static_cast<float>(i * 37), 0));
      crate->AddComponent<BoxCollider>()->size = {2, 2, 2};
      if (!post) crate->AddComponent<Rigidbody>()->mass = 150;
    }
    for (int i = 0; i < 4; ++i) {
      SceneObject* ramp = SceneObject::Create("Ramp" + std::to_string(i));
      ramp->isStatic = true;
      // The two tests put one ramp in each quadrant: (-10, 10), (-10, -10), (10, 10), (10, -10).
      ramp->transform()->SetPositionAndRotation({i < 2 ? -10.0f : 10.0f, 0, i % 2 ? -10.0f : 10.0f},
                                                Quaternion::Euler(0, static_cast<float>(i * 90), 0));
      auto* rm = ramp->AddComponent<MeshCollider>();
      rm->shape = MeshShape::Ramp;
      rm->size = {6, 2, 10};
    }
    // Built after the bowl, posts and ramps are in place and before any car exists, so the agents
    // are created with a mesh already there.
    if (withAgents) Navigation::Rebuild();
    for (int i = 0; i < kCars; ++i) MakeCar(i, withAgents);
    engine->RunFrames(150, 0.02);  // 3 s: everyone is moving
  }
};

// Steps the arena; reports the per cent of the 20 ms physics step each one
// took, and what the cars are doing at the end.
void Run(benchmark::State& state, Arena& arena) {
  double seconds = 0;
  for (auto _ : state) {
    auto began = std::chrono::steady_clock::now();
    arena.engine->Frame(0.02);  // one physics step per frame
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }
  // Mean seconds per step over the 20 ms step: 0.5 ms would read as 2.5.
  state.counters["budget_%"] = seconds / static_cast<double>(state.iterations()) / 0.020 * 100.0;
  int grounded = 0;
  double speed = 0;
  for (BenchDriver* d : FindObjectsOfType<BenchDriver>()) {
    // Each true counts as 1, so the most this can reach is 80.
    for (WheelCollider* w : d->wheels) grounded += w->isGrounded();
    speed += d->GetComponent<Rigidbody>()->velocity().magnitude() / kCars;
  }
  state.counters["wheels_down"] = grounded;
  state.counters["mean_speed"] = speed;
  // Worked out from the setup, not measured: 20 cars with 6 obstacle rays and 4 wheel probes make
  // 200.
  state.counters["rays_per_step"] = kCars * (6 + 4);
}

void BM_ArenaStep_20Cars(benchmark::State& state) {
  Arena arena(false);
  Run(state, arena);
}
BENCHMARK(BM_ArenaStep_20Cars)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ArenaStep_20CarsWithAgents(benchmark::State& state) {
  Arena arena(true);
  Run(state, arena);
}
BENCHMARK(BM_ArenaStep_20CarsWithAgents)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Baking the arena's navigation mesh at scene load, and reading it back from the cache.
void BM_NavBake_Arena(benchmark::State& state) {
  // Without agents the constructor skips its own Rebuild, so the mesh is first built in the loop.
  Arena arena(false);
  const bool cached = state.range(0) != 0;
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      // The cache is deleted before each pass with the clock paused, so every Rebuild has to bake.
      // Removing a folder that does not exist is no error.
      std::filesystem::remove_all(Application::persistentDataPath() + "/navcache");
      state.ResumeTiming();
    }
    Navigation::Rebuild();
  }
  state.SetLabel(cached ? "from the cache" : "baked");
}
// Arg(0) is registered first, and its last bake leaves the cache that Arg(1) then reads.
BENCHMARK(BM_NavBake_Arena)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
