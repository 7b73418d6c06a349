// The player's driving controls: keyboard, on-screen buttons, tilt and wheel,
// switched on and off as the level's start screen does.
#include "VehicleFixture.h"
#include "input/Input.h"
#include "render/Draw2D.h"
#include "render/Renderer.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {
namespace {

// A 1280 x 720 screen: button centres in shares of it, the wheel at (0.16, 0.72) with radius 0.2 x 720.
const char* kControls = R"({"name": "OnScreenControls", "components": [{"$type": "OnScreenControls"}], "children": [
  {"name": "Gas", "components": [{"$type": "DrivingButton", "kind": "Gas", "center": [0.9, 0.8], "size": 0.2}]},
  {"name": "Brake", "components": [{"$type": "DrivingButton", "kind": "Brake", "center": [0.75, 0.8], "size": 0.15}]},
  {"name": "Nitro", "components": [{"$type": "DrivingButton", "kind": "Nitro", "center": [0.9, 0.5], "size": 0.15}]},
  {"name": "Left", "components": [{"$type": "DrivingButton", "kind": "Left", "center": [0.08, 0.8], "size": 0.2}]},
  {"name": "Right", "components": [{"$type": "DrivingButton", "kind": "Right", "center": [0.24, 0.8], "size": 0.2}]},
  {"name": "Wheel", "components": [{"$type": "SteeringWheel", "center": [0.16, 0.72], "radius": 0.2}]}]})";

class ControlsTest : public VehicleTest {
 protected:
  ControlsTest() {
    RenderOptions o;
    o.headless = true;
    InstallRenderer(world.engine(), o);
  }
  void LoadWithControls() { LoadScene(std::string(kFlatGround) + ", " + kControls); }
  // The player's car, reading the player's controls.
  CarController* PlayerCar() {
    CarController* car = SpawnCar(1);
    car->externalController = false;
    return car;
  }
  OnScreenControls* Controls() { return SceneObject::Find("OnScreenControls")->GetComponent<OnScreenControls>(); }
  static Vector2 At(float x, float y) { return {x * 1280, y * 720}; }
  // Vertices the controls drew in the last frame.
  static size_t DrawnVertices() {
    size_t n = 0;
    for (auto& c : Draw2D::commands()) n += c.vertices.size();
    return n;
  }
};

TEST_F(ControlsTest, TheKeyboardDrivesOnlyWhileTheControlsAreOn) {
  LoadWithControls();
  CarController* car = PlayerCar();
  OnScreenControls* controls = Controls();
  ASSERT_EQ(OnScreenControls::current(), controls);
  Input::InjectKey(KeyCode::W, true);
  Input::InjectKey(KeyCode::D, true);
  Steps(2);
  EXPECT_EQ(car->gasInput, 1);
  EXPECT_EQ(car->steerInput, 1);

  struct Case {
    const char* what;
    bool controlsOn, componentOn, drives;
  } cases[] = {
      {"controls disabled", false, true, false},
      {"controls enabled again", true, true, true},
      {"component switched off", true, false, false},
      {"component switched on again", true, true, true},
  };
  for (const Case& c : cases) {
    if (c.controlsOn) controls->EnableControls();
    else controls->DisableControls();
    controls->SetEnabled(c.componentOn);
    Steps(2);
    EXPECT_EQ(controls->controlsActive(), c.drives) << c.what;
    EXPECT_EQ(car->gasInput, c.drives ? 1.0f : 0.0f) << c.what;
    EXPECT_EQ(car->steerInput, c.drives ? 1.0f : 0.0f) << c.what;
  }
  // A car driven by code ignores the player's keys.
  car->externalController = true;
  car->gasInput = 0.25f;
  Steps(2);
  EXPECT_EQ(car->gasInput, 0.25f);
}

TEST_F(ControlsTest, WithoutControlsInTheSceneTheKeyboardDrivesDirectly) {
  LoadScene();
  CarController* car = PlayerCar();
  EXPECT_EQ(OnScreenControls::current(), nullptr);
  Input::InjectKey(KeyCode::UpArrow, true);
  Input::InjectKey(KeyCode::LeftShift, true);
  Steps(2);
  EXPECT_EQ(car->gasInput, 1);
  EXPECT_EQ(car->nitroInput, 1);
}

TEST_F(ControlsTest, OnScreenButtonsAnswerFingersAndTheMouse) {
  VehicleSettings::SetMobileControls(true);
  LoadWithControls();
  CarController* car = PlayerCar();
  Input::InjectTouch(1, At(0.9f, 0.8f), TouchPhase::Began);
  Input::InjectTouch(2, At(0.9f, 0.5f), TouchPhase::Began);
  Steps(2);
  EXPECT_EQ(car->gasInput, 1);
  EXPECT_EQ(car->nitroInput, 1);
  EXPECT_EQ(car->brakeInput, 0);
  // A finger just outside the round gas button misses it.
  Input::InjectTouch(1, At(0.9f, 0.8f), TouchPhase::Ended);
  Input::InjectTouch(2, At(0.9f, 0.5f), TouchPhase::Ended);
  Input::InjectTouch(3, At(0.9f, 0.8f) + Vector2{0.105f * 720, 0.105f * 720}, TouchPhase::Began);
  Steps(2);
  EXPECT_EQ(car->gasInput, 0);
  Input::InjectTouch(3, {0, 0}, TouchPhase::Ended);
  // The mouse stands in for a finger.
  Input::InjectMouseMove(At(0.75f, 0.8f));
  Input::InjectMouseButton(0, true);
  Steps(2);
  EXPECT_EQ(car->brakeInput, 1);
  Input::InjectMouseButton(0, false);
  Steps(2);
  EXPECT_EQ(car->brakeInput, 0);
  // The buttons are drawn while the controls are on, and not while they are off.
  EXPECT_GT(DrawnVertices(), 0u);
  Controls()->DisableControls();
  Steps(1);
  EXPECT_EQ(DrawnVertices(), 0u);
}

TEST_F(ControlsTest, TheSteeringModeChoosesButtonsTiltOrTheWheel) {
  VehicleSettings::SetMobileControls(true);
  LoadWithControls();
  CarController* car = PlayerCar();
  SteeringWheel* wheel = SceneObject::Find("OnScreenControls/Wheel")->GetComponent<SteeringWheel>();
  size_t drawn[3];

  // 0: touch buttons. The left button steers left; tilting does nothing.
  ASSERT_TRUE(VehicleSettings::SetMobileController(0));
  Input::InjectAcceleration({0.5f, 0, -1});
  Input::InjectTouch(1, At(0.08f, 0.8f), TouchPhase::Began);
  Steps(2);
  EXPECT_EQ(car->steerInput, -1);
  drawn[0] = DrawnVertices();
  Input::InjectTouch(1, At(0.08f, 0.8f), TouchPhase::Ended);
  Steps(1);

  // 1: tilt. Steering follows the sideways tilt past its dead zone; the buttons are gone.
  ASSERT_TRUE(VehicleSettings::SetMobileController(1));
  Input::InjectAcceleration({0.2f, 0, -1});
  Input::InjectTouch(1, At(0.08f, 0.8f), TouchPhase::Began);
  Steps(2);
  EXPECT_NEAR(car->steerInput, (0.2f - 0.04f) * 2.5f, 1e-4f);
  Input::InjectAcceleration({-0.02f, 0, -1});
  Steps(2);
  EXPECT_EQ(car->steerInput, 0) << "inside the dead zone";
  drawn[1] = DrawnVertices();
  Input::InjectTouch(1, At(0.08f, 0.8f), TouchPhase::Ended);
  Steps(1);

  // 2: the wheel. A finger grabs it at the top and turns it a quarter round to the right.
  ASSERT_TRUE(VehicleSettings::SetMobileController(2));
  Vector2 centre = At(0.16f, 0.72f);
  float r = 0.2f * 720 * 0.8f;
  Input::InjectTouch(4, centre + Vector2{0, -r}, TouchPhase::Began);
  Steps(1);
  const int kSteps = 9;
  for (int i = 1; i <= kSteps; ++i) {
    float a = 1.5708f * i / kSteps;
    Input::InjectTouch(4, centre + Vector2{std::sin(a) * r, -std::cos(a) * r}, TouchPhase::Moved);
    Steps(1);
  }
  Steps(1);
  EXPECT_NEAR(wheel->angle, 90, 0.5f);
  EXPECT_NEAR(car->steerInput, 90 / wheel->maxAngle, 0.01f);
  drawn[2] = DrawnVertices();
  // Let go: it springs back to the middle.
  Input::InjectTouch(4, centre + Vector2{r, 0}, TouchPhase::Ended);
  Steps(30);
  EXPECT_EQ(wheel->angle, 0);
  EXPECT_EQ(car->steerInput, 0);

  EXPECT_GT(drawn[0], drawn[1]) << "the steering buttons show only in button mode";
  EXPECT_GT(drawn[2], drawn[1]) << "the wheel shows only in wheel mode";
  // Other modes are refused and change nothing.
  EXPECT_FALSE(VehicleSettings::SetMobileController(3));
  EXPECT_FALSE(VehicleSettings::SetMobileController(-1));
  EXPECT_EQ(VehicleSettings::mobileController(), MobileController::SteeringWheel);
}

}  // namespace
}  // namespace wv::test
