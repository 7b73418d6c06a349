/*
 * Feeds injected keys, touches, gamepad values, tilt and text into the input state and checks what
 * the game reads from it. Injected events wait until the next frame starts, so a test injects,
 * steps the world once and then queries. Presses, releases, touch phases and typed text describe a
 * single frame, and a second step shows that they are gone, while a held key or finger stays until
 * its release is injected.
 */
#include <gtest/gtest.h>

#include "input/Input.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Input is installed on the engine before the scene loads. The scene is empty because the tests
  // only need frames to pass.
  void SetUp() override {
    InstallInput(world.engine());
    ASSERT_TRUE(world.Load(R"({"objects": []})"));
  }
  test::TestWorld world;
};

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
  Input::InjectKey(KeyCode::Space, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // not before the next frame start
  world.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  world.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  Input::InjectKey(KeyCode::Space, false);
  Input::InjectKey(KeyCode::Space, false);  // a repeated release changes nothing
  world.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  world.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  // Out-of-range codes are ignored, never read out of bounds.
  Input::InjectKey(static_cast<KeyCode>(9999), true);
  world.Step();
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999)));
}

// Finger 7 touches first and drives the mouse position and button 0; finger 8 is only listed as a
// second touch.
TEST_F(InputTest, TouchPhasesAndThePrimaryFingerDrivesThePointer) {
  Input::InjectTouch(7, {100, 50}, TouchPhase::Began);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));

  Input::InjectTouch(8, {300, 60}, TouchPhase::Began);  // second finger
  Input::InjectTouch(7, {110, 55}, TouchPhase::Moved);
  world.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The movement since the last frame: (110 - 100, 55 - 50).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::mousePosition(), Vector2(110, 55));  // not the second finger

  // With no new event the finger stays listed, but its phase becomes Stationary and its delta
  // returns to zero.
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  Input::InjectTouch(7, {110, 55}, TouchPhase::Ended);
  Input::InjectTouch(99, {1, 1}, TouchPhase::Ended);  // never began: ignored
  world.Step();
  // An ended touch stays in the list for one frame, so that the game can see its Ended phase.
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // With finger 7 gone, finger 8 moves up to index 0. Touches must therefore be tracked by
  // fingerId, not by index.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
  // The remaining finger does not take over the pointer, although it is still down.
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range reads an empty touch
}

// Without a sensor the tilt is made up from keys or the stick, over a resting value of (0, 0, -1).
// Sources replace each other and are not summed: left arrow with the stick at 0.5 gives 0.5, not
// -0.5. A stick value of 0.05 counts as zero, and a real reading is passed on unchanged.
TEST_F(InputTest, TiltStandInsAndTheRealSensor) {
  struct Case {
    const char* what;
    std::function<void()> inject;
    Vector3 expected;
  };
  std::vector<Case> cases = {
      {"at rest", [] {}, {0, 0, -1}},
      {"right arrow", [] { Input::InjectKey(KeyCode::RightArrow, true); }, {1, 0, -1}},
      {"left and up", [] { Input::InjectKey(KeyCode::LeftArrow, true); Input::InjectKey(KeyCode::UpArrow, true); },
       {-1, 1, -1}},
      {"stick beats arrows",
       [] {
         Input::InjectKey(KeyCode::LeftArrow, true);
         Input::InjectGamepad(true);
         Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.5f);
       },
       {0.5f, 0, -1}},
      {"stick in its dead zone",
       [] {
         Input::InjectGamepad(true);
         Input::InjectGamepadAxis(GamepadAxis::LeftX, 0.05f);
       },
       {0, 0, -1}},
      {"a real accelerometer wins",
       [] {
         Input::InjectKey(KeyCode::RightArrow, true);
         Input::InjectAcceleration({-0.3f, 0.1f, -0.9f});
       },
       {-0.3f, 0.1f, -0.9f}},
  };
  for (auto& c : cases) {
    // Keys and sensor values would otherwise stay set and spill into the next case.
    Input::Reset();
    c.inject();
    world.Step();
    EXPECT_EQ(Input::acceleration(), c.expected) << c.what;
  }
}

// Sticks range from -1 to 1 and triggers from 0 to 1, so -3 becomes -1 and -0.5 becomes 0.
TEST_F(InputTest, GamepadAxesAreClampedAndClearedOnDisconnect) {
  Input::InjectGamepad(true);
  Input::InjectGamepadAxis(GamepadAxis::RightX, -3);
  Input::InjectGamepadAxis(GamepadAxis::LeftTrigger, -0.5f);
  Input::InjectGamepadButton(GamepadButton::A, true);
  world.Step();
  EXPECT_TRUE(Input::gamepadConnected());
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightX), -1);
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), 0);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  // No button release or axis reset is injected: the disconnect alone must clear them, or a button
  // could stay held forever.
  Input::InjectGamepad(false);
  world.Step();
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightX), 0);
}

TEST_F(InputTest, TextAndTheBackKeyLastOneFrame) {
  // Two pieces of text in one frame are joined in order; the two escaped bytes are one UTF-8
  // character.
  Input::InjectText("h\xC3\xA9");
  Input::InjectText("llo");
  Input::InjectKey(KeyCode::Escape, true);
  world.Step();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9llo");
  EXPECT_TRUE(Input::backKeyDown());
  Input::InjectText(std::string(10000, 'x'));  // a flood is dropped, not kept
  world.Step();
  EXPECT_EQ(Input::inputString(), "");
  // Escape was never released, so this shows that the back key reports the press and not the held
  // state.
  EXPECT_FALSE(Input::backKeyDown());
  // Works without a key event, and even while Escape still counts as held.
  Input::InjectBack();
  world.Step();
  EXPECT_TRUE(Input::backKeyDown());
}

}  // namespace
}  // namespace wv
