// The scene props: weather, the rain emitter, props that stop off screen,
// the camera zoom, layer draw distances and the start marker.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "core/Transform.h"
#include "effects/FieldOfViewWithTime.h"
#include "effects/MobileDisable.h"
#include "effects/Rotator.h"
#include "effects/SinMover.h"
#include "effects/WeatherEffcetManager.h"
#include "render/Camera.h"
#include "render/MeshHolder.h"
#include "render/MeshRenderer.h"
#include "render/Renderer.h"

namespace wv::test {
namespace {

class ScenePropTest : public EffectsTest {
 protected:
  // A prop in front of a camera that turns away from it and back.
  template <class Prop>
  void CheckStopsOffScreen(const char* type) {
    // The prop moves in its parent's space, so it hangs under an anchor in front of the camera.
    std::string objects = R"({"name": "Cam", "components": [{"$type": "Camera"}]},
      {"name": "Anchor", "position": [0, 0, 10], "children": [{"name": "Prop", "components": [
        {"$type": "MeshHolder", "mesh": "builtin/box"}, {"$type": "MeshRenderer"},
        {"$type": ")" + std::string(type) + R"(", "_Angle": 2, "_Period": 0.5},
        {"$type": "VisibltyHandler", "visibilityInterface": "Anchor/Prop"}]}]})";
    ASSERT_TRUE(LoadObjects(objects));
    auto* prop = SceneObject::Find("Anchor/Prop")->GetComponent<Prop>();
    Transform* cam = SceneObject::Find("Cam")->transform();
    Frames(10, 0.05);
    EXPECT_TRUE(prop->enabled());
    EXPECT_NEAR(prop->_Time, 0.5f, 1e-4f);
    cam->SetRotation(Quaternion::Euler(0, 180, 0));  // looking away
    Frames(2, 0.05);
    EXPECT_FALSE(prop->enabled());
    float stopped = prop->_Time;
    Frames(20, 0.05);
    EXPECT_EQ(prop->_Time, stopped);  // its clock stood still
    cam->SetRotation(Quaternion::identity());
    Frames(2, 0.05);
    EXPECT_TRUE(prop->enabled());
    EXPECT_NEAR(prop->_Time, stopped + 0.05f, 1e-4f);  // on from where it stopped
  }
};

TEST_F(ScenePropTest, WeatherDrawsClearDaysUnlessItRains) {
  const char* scene = R"({"name": "Weather", "components": [{"$type": "WeatherEffcetManager",
      "clearDaySkyBox": "arena/fx_sky_clear", "rainyDaySkyBox": "arena/fx_sky_rain",
      "rainEffect": "Weather/Rain", "clearDayEffect": "Weather/Clear", "isRainMode": %s}],
      "children": [{"name": "Rain", "active": false}, {"name": "Clear"}]})";
  struct Case {
    int draw;
    bool rainMode, rains;
  } cases[] = {{0, false, false}, {14, false, false}, {15, false, true}, {19, false, true},
               {15, true, false}, {19, true, false}};
  for (const Case& c : cases) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, scene, c.rainMode ? "true" : "false");
    ASSERT_TRUE(LoadObjects(buf));
    Frames(1);  // Start draws a day of its own; the table sets each one
    SceneLook before = Renderer::Get()->sceneLook();
    auto* weather = Get<WeatherEffcetManager>("Weather");
    weather->ApplyWeather(c.draw);
    const SceneLook& look = Renderer::Get()->sceneLook();
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(weather->isRaining(), c.rains);
    EXPECT_EQ(SceneObject::Find("Weather")->transform()->Find("Rain")->gameObject()->activeSelf(), c.rains);
    EXPECT_EQ(SceneObject::Find("Weather")->transform()->Find("Clear")->gameObject()->activeSelf(), !c.rains);
    if (c.rains) {
      EXPECT_EQ(look.ambient, WeatherEffcetManager::kRainAmbient);
      EXPECT_LT(look.sky.top.r, before.sky.top.r);  // an overcast tint
    }
  }
  // A clear day keeps the scene's own ambient light.
  ASSERT_TRUE(LoadObjects(R"({"name": "W", "components": [{"$type": "WeatherEffcetManager"}]})"));
  Color ambient = Renderer::Get()->sceneLook().ambient;
  Get<WeatherEffcetManager>("W")->ApplyWeather(3);
  EXPECT_EQ(Renderer::Get()->sceneLook().ambient, ambient);
}

TEST_F(ScenePropTest, RainFollowsTheCameraTurnedToItsHeadingOnly) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Cam", "position": [10, 2, 5], "rotation": [20, 90, 0],
      "components": [{"$type": "Camera"}]},
    {"name": "Rain", "components": [{"$type": "SnowController", "Camera": "Cam", "RainFallParticleSystem": "Emitter"}]},
    {"name": "Emitter"})"));
  Transform* emitter = SceneObject::Find("Emitter")->transform();
  Transform* cam = SceneObject::Find("Cam")->transform();
  Frames(1);
  // The offset is taken along the emitter's axes as they stood, then it turns.
  EXPECT_LT((emitter->position() - Vector3(10, 27, -2)).magnitude(), 1e-3f);
  Frames(1);
  EXPECT_LT((emitter->position() - Vector3(3, 27, 5)).magnitude(), 1e-3f);  // 7 m behind the camera
  EXPECT_LT((emitter->forward() - Vector3(1, 0, 0)).magnitude(), 1e-4f);   // no pitch
  EXPECT_LT((emitter->up() - Vector3(0, 1, 0)).magnitude(), 1e-4f);
  cam->SetPositionAndRotation({-40, 3, 60}, Quaternion::Euler(-10, 180, 0));
  Frames(2);
  EXPECT_LT((emitter->position() - Vector3(-40, 28, 67)).magnitude(), 1e-3f);
  EXPECT_LT((emitter->forward() - Vector3(0, 0, -1)).magnitude(), 1e-4f);
}

// A prop in front of a camera that turns away from it and back.
template <class Prop>
void CheckStopsOffScreen(ScenePropTest& t, EffectsTest& world, const char* type) {
  std::string objects = R"({"name": "Cam", "components": [{"$type": "Camera"}]},
    {"name": "Prop", "position": [0, 0, 10], "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
      {"$type": "MeshRenderer"}, {"$type": ")" + std::string(type) +
                        R"(", "_Angle": 2, "_Period": 0.5}, {"$type": "VisibltyHandler", "visibilityInterface": "Prop"}]})";
  ASSERT_TRUE(world.LoadObjects(objects));
  (void)t;
  auto* prop = SceneObject::Find("Anchor/Prop")->GetComponent<Prop>();
  Transform* cam = SceneObject::Find("Cam")->transform();
  world.Frames(10, 0.05);
  EXPECT_TRUE(prop->enabled());
  EXPECT_NEAR(prop->_Time, 0.5f, 1e-4f);
  cam->SetRotation(Quaternion::Euler(0, 180, 0));  // looking away
  world.Frames(2, 0.05);
  EXPECT_FALSE(prop->enabled());
  float stopped = prop->_Time;
  world.Frames(20, 0.05);
  EXPECT_EQ(prop->_Time, stopped);  // its clock stood still
  cam->SetRotation(Quaternion::identity());
  world.Frames(2, 0.05);
  EXPECT_TRUE(prop->enabled());
  EXPECT_NEAR(prop->_Time, stopped + 0.05f, 1e-4f);  // on from where it stopped
}

TEST_F(ScenePropTest, SwingingAndBobbingPropsStopWhileOffScreen) {
  CheckStopsOffScreen<Rotator>("Rotator");
  Transform* t = SceneObject::Find("Anchor/Prop")->transform();
  float s = std::sin(Get<Rotator>("Anchor/Prop")->_Time / 0.5f);
  EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, s * 2)), 0.01f);
  CheckStopsOffScreen<SinMover>("SinMover");
  s = std::sin(Get<SinMover>("Anchor/Prop")->_Time / 0.5f);
  EXPECT_LT((SceneObject::Find("Anchor/Prop")->transform()->localPosition() - Vector3(0, s * 2, 0)).magnitude(), 1e-5f);
}

TEST_F(ScenePropTest, CameraZoomNarrowsFromSixtyToTwentyInOneSecond) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Cam", "components": [{"$type": "Camera", "fieldOfView": 45},
      {"$type": "FieldOfViewWithTime"}]},
    {"name": "Cam2", "components": [{"$type": "Camera"}, {"$type": "FieldOfViewWithTime", "StartFielOfView": 40}]})"));
  auto* zoom = Get<FieldOfViewWithTime>("Cam");
  Camera* cam = Get<Camera>("Cam");
  EXPECT_EQ(cam->fieldOfView, 60);  // enabling starts it
  Frames(1);
  EXPECT_EQ(zoom->currentFieldOfView, 60);  // turned back at the top
  EXPECT_EQ(zoom->mutiFactor, -1);
  Frames(25);
  EXPECT_NEAR(cam->fieldOfView, 40, 1e-3f);
  Frames(25);
  EXPECT_NEAR(cam->fieldOfView, 20, 1e-3f);
  Frames(50);
  EXPECT_EQ(cam->fieldOfView, 20);
  EXPECT_EQ(zoom->mutiFactor, -1);
  // From 40 it widens to 60 first, half a second, then narrows to 20.
  Camera* cam2 = Get<Camera>("Cam2");
  EXPECT_EQ(cam2->fieldOfView, 20);
  ASSERT_TRUE(LoadObjects(R"({"name": "Cam2", "components": [{"$type": "Camera"},
      {"$type": "FieldOfViewWithTime", "StartFielOfView": 40}]})"));
  cam2 = Get<Camera>("Cam2");
  Frames(25);
  EXPECT_NEAR(cam2->fieldOfView, 60, 1e-3f);
  Frames(50);
  EXPECT_NEAR(cam2->fieldOfView, 20, 0.81f);
}

TEST_F(ScenePropTest, LayerCullingSetsThreeLayersAndLeavesTheRestAtTheFarPlane) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Cam", "components": [{"$type": "Camera"}, {"$type": "LayerCullingScript"}]})"));
  Camera* cam = Get<Camera>("Cam");
  cam->layerDrawDistances[3] = 5;  // set before it starts: cleared
  Frames(1);
  for (int layer = 0; layer < 32; ++layer) {
    float want = layer == 14 ? 120 : layer == 16 ? 80 : layer == 21 ? 60 : 0;
    EXPECT_EQ(cam->layerDrawDistances[static_cast<size_t>(layer)], want) << layer;
  }
}

TEST_F(ScenePropTest, StartMarkerHidesWhenThePlayersCarEntersIt) {
  // Two bodies fall through two markers; only the one tagged as the player's car hides its marker.
  ASSERT_TRUE(LoadObjects(R"(
    {"name": "MarkerA", "position": [0, 0, 0], "components": [{"$type": "BoxCollider", "isTrigger": true,
       "size": [4, 2, 4]}, {"$type": "StartHider"}]},
    {"name": "MarkerB", "position": [20, 0, 0], "components": [{"$type": "BoxCollider", "isTrigger": true,
       "size": [4, 2, 4]}, {"$type": "StartHider"}]},
    {"name": "Player", "position": [0, 4, 0], "components": [{"$type": "Rigidbody"}],
     "children": [{"name": "Body", "tag": "PlayerCollider", "components": [{"$type": "BoxCollider"}]}]},
    {"name": "Other", "position": [20, 4, 0], "components": [{"$type": "Rigidbody"}, {"$type": "BoxCollider"}]})"));
  Frames(60);
  EXPECT_FALSE(SceneObject::Find("MarkerA") && SceneObject::Find("MarkerA")->activeSelf());
  EXPECT_NE(SceneObject::Find("MarkerB"), nullptr);
}

TEST_F(ScenePropTest, MobileDisableRemovesTheListedComponents) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Lamp", "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
      {"$type": "MeshRenderer"}, {"$type": "Camera"}]}, {"name": "Rules", "active": false}, {"name": "Other"})"));
  SceneObject* lamp = SceneObject::Find("Lamp");
  SceneObject* inactive = nullptr;  // the rules' object, created inactive so its Awake waits
  world.engine().ForEachObject([&](SceneObject* o) { if (o->name() == "Rules") inactive = o; }, true);
  ASSERT_NE(inactive, nullptr);
  auto* disable = inactive->AddComponent<MobileDisable>();
  // The renderer and the camera go, an empty entry is passed over, and a
  // whole object (its transform) is left standing.
  disable->m_ObjectsToDisable = {lamp->GetComponent<MeshRenderer>(), nullptr, lamp->GetComponent<Camera>(),
                                 SceneObject::Find("Other")->transform()};
  inactive->SetActive(true);
  Frames(1);
  EXPECT_EQ(lamp->GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(lamp->GetComponent<Camera>(), nullptr);
  EXPECT_NE(lamp->GetComponent<MeshHolder>(), nullptr);
  ASSERT_NE(SceneObject::Find("Other"), nullptr);
  EXPECT_TRUE(world.log().Contains("is an object, not one of its components"));
}

}  // namespace
}  // namespace wv::test
