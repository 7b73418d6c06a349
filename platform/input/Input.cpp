/*
 * Answers queries from the shared InputState and turns each Inject call into an event on its
 * pending list. Nothing queued is visible until BeginFrame applies it, so a press injected in
 * mid-frame shows up in GetKeyDown one frame start later. Reset is the exception: it acts at once
 * and drops the queue too.
 */
#include "input/Input.h"

#include <cmath>

#include "input/InputState.h"

namespace wv {
namespace {

InputState& S() { return InputState::Get(); }
// Out-of-range keys map to 0, the index of KeyCode::None, which the key getters treat as not
// pressed. This keeps the array accesses below in bounds.
int K(KeyCode k) {
  int i = static_cast<int>(k);
  return i > 0 && i < InputState::kKeys ? i : 0;
}
bool validButton(int b) { return b >= 0 && b < InputState::kMouseButtons; }

// Sticks rest a little off centre; below this they read as zero.
constexpr float kStickDeadZone = 0.15f;

}  // namespace

bool Input::GetKey(KeyCode k) { return K(k) && S().held[K(k)]; }
bool Input::GetKeyDown(KeyCode k) { return K(k) && S().down[K(k)]; }
bool Input::GetKeyUp(KeyCode k) { return K(k) && S().up[K(k)]; }
bool Input::anyKeyDown() {
  // Gamepad buttons do not count here, but a first touch does, because it presses mouse button 0.
  for (bool d : S().down)
    if (d) return true;
  for (bool d : S().mouseDown)
    if (d) return true;
  return false;
}

Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return validButton(b) && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return validButton(b) && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return validButton(b) && S().mouseUp[b]; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// The index is a position in the current list, not a finger ID, and may shift when another touch
// ends. Out of range gives a default Touch, whose fingerId 0 and phase Began look like real
// values, so check touchCount() first.
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return Touch{};
  return S().touches[index];
}
// This is the live list, not a copy; its contents change at the next frame start.
const std::vector<Touch>& Input::touches() { return S().touches; }

Vector3 Input::acceleration() {
  auto& s = S();
  if (s.hasAcceleration) return s.acceleration;
  // Desktop stand-in: the left stick, else the arrow keys, tilt the "device".
  float x = 0, y = 0;
  if (s.padConnected) {
    float sx = s.padAxes[static_cast<int>(GamepadAxis::LeftX)];
    float sy = s.padAxes[static_cast<int>(GamepadAxis::LeftY)];
    if (std::fabs(sx) > kStickDeadZone) x = sx;
    if (std::fabs(sy) > kStickDeadZone) y = sy;
  }
  // Each axis falls back by itself: a stick at x 0.1 and y 0.5 leaves x to the arrow keys and
  // keeps y at 0.5. Opposite arrows held together cancel to 0.
  if (x == 0) x = (GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) - (GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  if (y == 0) y = (GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) - (GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
  // z stays at -1 whatever the tilt, so the vector is not of unit length: full right gives (1, 0,
  // -1).
  return {x, y, -1};
}

bool Input::gamepadConnected() { return S().padConnected; }
float Input::GetGamepadAxis(GamepadAxis a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < InputState::kPadAxes ? S().padAxes[i] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < InputState::kPadButtons && S().padHeld[i];
}
bool Input::GetGamepadButtonDown(GamepadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < InputState::kPadButtons && S().padDown[i];
}

const std::string& Input::inputString() { return S().text; }
bool Input::backKeyDown() { return S().back; }

namespace {
// The defaults fill the fields that a given kind of event does not use.
void Queue(InputState::EventKind kind, int code = 0, bool down = false, Vector3 value = {},
           TouchPhase phase = TouchPhase::Began, std::string text = {}) {
  S().pending.push_back(InputState::Event{kind, code, down, value, phase, std::move(text)});
}
Vector3 V(Vector2 p) { return {p.x, p.y, 0}; }
using EK = InputState::EventKind;
}  // namespace

void Input::InjectKey(KeyCode k, bool down) { Queue(EK::Key, static_cast<int>(k), down); }
void Input::InjectMouseMove(Vector2 p) { Queue(EK::MouseMove, 0, false, V(p)); }
void Input::InjectMouseButton(int b, bool down) { Queue(EK::MouseButton, b, down); }
void Input::InjectScroll(Vector2 d) { Queue(EK::Scroll, 0, false, V(d)); }
void Input::InjectTouch(int finger, Vector2 p, TouchPhase phase) { Queue(EK::Touch, finger, false, V(p), phase); }
void Input::InjectAcceleration(Vector3 g) { Queue(EK::Accel, 0, false, g); }
void Input::InjectText(const std::string& utf8) { Queue(EK::Text, 0, false, {}, TouchPhase::Began, utf8); }
void Input::InjectBack() { Queue(EK::Back); }
void Input::InjectGamepad(bool connected) { Queue(EK::Pad, 0, connected); }
void Input::InjectGamepadAxis(GamepadAxis a, float v) { Queue(EK::PadAxis, static_cast<int>(a), false, {v, 0, 0}); }
void Input::InjectGamepadButton(GamepadButton b, bool down) { Queue(EK::PadButton, static_cast<int>(b), down); }
void Input::Reset() { S().Clear(); }

}  // namespace wv
