// A car's effects: the ground's surfaces from above, dust where the wheels roll on
// dirt, sparks at hard hits, smoke and flames as damage rises, and the wreck.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "VehicleFixture.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/Texture.h"
#include "vehicle/CarEffects.h"
#include "vehicle/SurfaceMap.h"
#include "vehicle/VehicleRegistry.h"

namespace wv::test {
namespace {

// A surface map of `cols` x `rows` pixels with the given red values, rows top (+z) first.
std::shared_ptr<Texture> Picture(int cols, int rows, const std::vector<int>& red) {
  std::vector<uint8_t> px;
  for (int r : red) px.insert(px.end(), {static_cast<uint8_t>(r), 0, 0, 255});
  return Texture::Create(cols, rows, px, false);
}

// A surface map over the flat ground: x < 0 dirt, x >= 0 asphalt, 200 m square.
const char* kHalfDirt = R"({"name": "Surfaces", "components": [{"$type": "SurfaceMap", "origin": [-100, -100],
  "size": [200, 200]}]})";

SurfaceMap* HalfDirtMap() {
  auto* map = SceneObject::Find("Surfaces")->GetComponent<SurfaceMap>();
  map->map = AssetRef<Texture>("half", Picture(2, 1, {64, 0}));
  return map;
}

CarEffects* Effects(CarController* car) { return car->GetComponent<CarEffects>(); }

// A car that is not the player's (so several can be driven at once), driven by code.
CarController* Other(int n, Vector3 at) {
  CarController* car = VehicleRegistry::Spawn("PlayerCar" + std::to_string(n), at, Quaternion::identity(), false, true, true);
  if (car) car->externalController = true;
  return car;
}

TEST_F(VehicleTest, SurfaceMapReadsThePictureFromAbove) {
  LoadScene(std::string(kFlatGround) + R"(, {"name": "Surfaces", "components": [{"$type": "SurfaceMap",
    "origin": [-20, -10], "size": [40, 20], "outside": "Water"}]})");
  EXPECT_EQ(SurfaceMap::At({0, 0, 0}), GroundSurface::Water);  // no picture yet: everything is outside
  auto* map = SceneObject::Find("Surfaces")->GetComponent<SurfaceMap>();
  // 4 x 2 pixels, 10 m each; the top row is the +z half. Values a little off their step still read right.
  map->map = AssetRef<Texture>("test", Picture(4, 2, {0, 32, 64, 96, 128, 160, 70, 250}));
  struct Case {
    Vector3 at;
    GroundSurface is;
  };
  for (const Case& c : {Case{{-15, 0, 5}, GroundSurface::Asphalt}, Case{{-5, 3, 9.9f}, GroundSurface::Grass},
                        Case{{5, 0, 1}, GroundSurface::Dirt}, Case{{19.9f, 0, 5}, GroundSurface::Sand},
                        Case{{-15, 0, -5}, GroundSurface::Concrete}, Case{{-5, 0, -9.9f}, GroundSurface::Water},
                        Case{{5, 0, -1}, GroundSurface::Dirt}, Case{{15, 0, -5}, GroundSurface::Water},
                        Case{{-25, 0, 0}, GroundSurface::Water}, Case{{0, 0, 10}, GroundSurface::Water}}) {
    EXPECT_EQ(SurfaceMap::At(c.at), c.is) << c.at.x << ", " << c.at.z;
  }
  EXPECT_TRUE(SurfaceMap::Dusty(GroundSurface::Dirt));
  EXPECT_FALSE(SurfaceMap::Dusty(GroundSurface::Asphalt));
  // Without an enabled map the caller's answer holds.
  map->SetEnabled(false);
  EXPECT_EQ(SurfaceMap::At({5, 0, 1}, nullptr, GroundSurface::Grass), GroundSurface::Grass);
}

TEST_F(VehicleTest, DustRisesBehindWheelsOnDirtButNotOnAsphaltADeckNorStandingStill) {
  // A steel deck over the dirt: what the picture shows below it is not what the wheels roll on.
  LoadScene(std::string(kFlatGround) + ", " + kHalfDirt + R"(, {"name": "Deck", "layer": "Platforms", "static": true,
    "position": [-40, 0.1, 80], "components": [{"$type": "BoxCollider", "size": [20, 0.2, 200]}]})");
  HalfDirtMap();
  CarController* onDirt = Other(1, {-75, 1, 0});
  CarController* onRoad = Other(1, {40, 1, 0});
  CarController* onDeck = Other(1, {-40, 1.2f, 10});
  ASSERT_TRUE(onDirt && onRoad && onDeck);
  ParticleSystem* dirtDust = Effects(onDirt)->dustSystem();
  ParticleSystem* roadDust = Effects(onRoad)->dustSystem();
  ParticleSystem* deckDust = Effects(onDeck)->dustSystem();
  ASSERT_TRUE(dirtDust && roadDust && deckDust);
  Steps(50);
  EXPECT_EQ(dirtDust->particleCount(), 0);  // at rest: none
  for (int i = 0; i < 200; ++i) {
    for (CarController* c : {onDirt, onRoad, onDeck}) c->gasInput = 1;
    Steps(1);
  }
  for (CarController* c : {onDirt, onRoad, onDeck}) EXPECT_GT(c->speed(), 25);
  EXPECT_GT(dirtDust->particleCount(), 20);
  EXPECT_EQ(roadDust->particleCount(), 0);
  EXPECT_EQ(deckDust->particleCount(), 0);
  // The dust is the dirt's colour and rises from the ground behind the car (on the
  // whole: the cloud's middle; the system keeps no order among its particles).
  Vector3 middle;
  for (const Particle& p : dirtDust->particles()) {
    EXPECT_GT(p.tint.r, p.tint.b);
    middle += p.position / static_cast<float>(dirtDust->particleCount());
  }
  EXPECT_LT(middle.y, 1.5f);
  EXPECT_LT(middle.z, onDirt->transform()->position().z);
}

TEST_F(VehicleTest, HardHitsThrowSparksAndGentleOnesDoNot) {
  LoadScene(std::string(kFlatGround) + R"(, {"name": "Wall", "layer": "Platforms", "static": true, "position": [0, 1, 30],
    "components": [{"$type": "BoxCollider", "size": [60, 2, 1]}]})");
  CarController* fast = Other(2, {-10, 1, 0});
  CarController* slow = Other(2, {10, 1, 26.6f});
  Steps(60);
  ASSERT_TRUE(fast && slow);
  ParticleSystem* fastSparks = Effects(fast)->sparkSystem();
  ParticleSystem* slowSparks = Effects(slow)->sparkSystem();
  ASSERT_TRUE(fastSparks && slowSparks);
  slow->rigidbody()->SetVelocity({0, 0, 0.8f});
  ASSERT_TRUE(AccelerateTo(fast, 45));
  for (int i = 0; i < 120 && fastSparks->particleCount() == 0; ++i) Drive(fast, 0.02f, 1);
  EXPECT_GT(fastSparks->particleCount(), 5);
  EXPECT_EQ(slowSparks->particleCount(), 0);
  // They fly from where it hit: at the wall.
  EXPECT_NEAR(fastSparks->particles()[0].position.z, 29.5f, 1.5f);
}

TEST_F(VehicleTest, SmokeThickensAndDarkensWithDamageAndFlamesComeLast) {
  LoadScene();
  CarController* car = SpawnCar(3);
  CarEffects* fx = Effects(car);
  ParticleSystem* smoke = fx->smokeSystem();
  ParticleSystem* flames = fx->flameSystem();
  ASSERT_TRUE(smoke && flames);
  struct Case {
    float damage;
    bool smoking, burning;
  };
  float lastRate = 0, lastGrey = 2;
  for (const Case& c : {Case{0, false, false}, Case{0.3f, false, false}, Case{0.45f, true, false},
                        Case{0.7f, true, false}, Case{0.85f, true, true}, Case{1, true, true}}) {
    fx->damage = c.damage;
    world.Step(30);
    EXPECT_EQ(smoke->emissionEnabled, c.smoking) << c.damage;
    EXPECT_EQ(flames->emissionEnabled, c.burning) << c.damage;
    if (!c.smoking) {
      EXPECT_EQ(smoke->particleCount(), 0) << c.damage;
      continue;
    }
    EXPECT_GT(smoke->particleCount(), 0) << c.damage;
    EXPECT_GT(smoke->emissionRate, lastRate) << c.damage;
    EXPECT_LT(smoke->color.r, lastGrey) << c.damage;
    lastRate = smoke->emissionRate;
    lastGrey = smoke->color.r;
  }
}

TEST_F(VehicleTest, AWreckPlaysOnceWhereTheCarIsCharsTheCarAndClearsAway) {
  LoadScene();
  CarController* car = SpawnCar(4, {5, 1, 5});
  CarEffects* fx = Effects(car);
  // The player cars leave the blast to their explosion controller; the effect's own slot plays it here.
  fx->wreck = AssetRef<Template>::Named("FxWreck");
  auto* body = car->transform()->Find("Visual")->gameObject()->GetComponent<MeshRenderer>();
  Color paint = body->drawMaterial()->color;
  // By name, as the game's wreck code may call it.
  car->gameObject()->SendMessage("Wreck");
  car->gameObject()->SendMessage("Wreck");
  world.Step(12);  // a fifth of a second: every part has started
  EXPECT_TRUE(fx->wrecked());
  std::vector<SceneObject*> wrecks;
  for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>())
    if (ps->gameObject()->name() == "Fireball") wrecks.push_back(ps->gameObject());
  ASSERT_EQ(wrecks.size(), 1u);  // once, however often it is called
  Transform* boom = wrecks[0]->transform()->parent();
  EXPECT_LT(Vector3::Distance(boom->position(), car->transform()->position()), 0.5f);
  for (const char* part : {"Flash", "Fireball", "Smoke", "Sparks", "Chunks", "Embers"}) {
    SceneObject* o = boom->Find(part) ? boom->Find(part)->gameObject() : nullptr;
    ASSERT_NE(o, nullptr) << part;
    EXPECT_GT(o->GetComponent<ParticleSystem>()->particleCount(), 0) << part;
  }
  // The car burns black and keeps smoking and burning.
  const Color& charred = body->drawMaterial()->color;
  EXPECT_NEAR(charred.r, paint.r * fx->charred.r, 1e-5f);
  EXPECT_TRUE(fx->smokeSystem()->emissionEnabled);
  EXPECT_TRUE(fx->flameSystem()->emissionEnabled);
  // Played out, the effect clears itself away.
  world.Step(static_cast<int>(fx->wreckSeconds * 60) + 10);
  int left = 0;
  for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>())
    if (ps->gameObject()->name() == "Fireball") ++left;
  EXPECT_EQ(left, 0);
  // A revive gives the car its paint back and puts out the fire.
  car->gameObject()->SendMessage("Repair");
  world.Step();
  EXPECT_FALSE(fx->wrecked());
  EXPECT_NEAR(body->drawMaterial()->color.r, paint.r, 1e-5f);
  EXPECT_FALSE(fx->smokeSystem()->emissionEnabled);
  EXPECT_FALSE(fx->flameSystem()->emissionEnabled);
}

}  // namespace
}  // namespace wv::test
