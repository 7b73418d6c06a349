#pragma once
// Drives the UI as a user would, for tests and the autopilot: clicks and taps
// at a widget's centre, drags, typing, the back key. Each action injects
// input and steps the engine's frames (a press frame, a release frame), so
// the widgets' events run exactly as for real input.
#include <string>
#include <string_view>

#include "math/Vector2.h"

namespace wv {

class SceneObject;

class UiDriver {
 public:
  // The centre on screen of the active UI object at `path` ("Canvas/Menu/Play"
  // or an object name), after a fresh layout. False with a reason when there
  // is no such object or it is not on a shown canvas.
  static bool CenterOf(std::string_view path, Vector2& centre, std::string* error = nullptr);

  // Clicks (mouse) or taps (touch) the widget at `path`. Nothing is injected
  // when it cannot be found. When something else is on top at its centre the
  // click still happens (it lands on whatever is there) but the call returns
  // false and says what was hit.
  static bool Click(std::string_view path, std::string* error = nullptr);
  static bool Tap(std::string_view path, int finger = 0, std::string* error = nullptr);

  static void ClickAt(Vector2 screen);
  static void TapAt(Vector2 screen, int finger = 0);
  // Presses at `from`, moves to `to` over `steps` frames and releases there.
  static void Drag(Vector2 from, Vector2 to, int steps = 4);
  // Types UTF-8 text into the focused input field (one frame), then Return
  // when `submit` is set.
  static void Type(const std::string& utf8, bool submit = false);
  static void PressBack();
  static void Scroll(Vector2 at, float notches);

  // What a press at `screen` would reach: the path of the widget's object (or
  // of the graphic that takes it), "" when nothing.
  static std::string DescribeAt(Vector2 screen);

  // Real seconds per stepped frame.
  static constexpr double kFrame = 1.0 / 60.0;

 private:
  static bool hits(std::string_view path, Vector2 at, std::string* error);
};

}  // namespace wv
