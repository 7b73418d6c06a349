#pragma once
// Keys, pointer and touches, gamepad, tilt and the back key, as components read
// them each frame. The window backend feeds events; tests and the autopilot
// inject them. "Down"/"Up" are true only in the frame the change happened.
#include <string>
#include <vector>

#include "math/Vector2.h"
#include "math/Vector3.h"

namespace wv {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // window pixels, origin top-left
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft,
                           DPadRight, Count };

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool anyKeyDown();

  // Pointer (mouse, or the first touch on a touch screen).
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // Device tilt in g (x right, y up, z out of the screen). On desktop a gamepad
  // stick or the arrow keys stand in.
  static Vector3 acceleration();

  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis a);  // -1..1 (triggers 0..1)
  static bool GetGamepadButton(GamepadButton b);
  static bool GetGamepadButtonDown(GamepadButton b);

  // Text typed this frame (UTF-8), for input fields.
  static const std::string& inputString();
  // The back key: Escape on desktop, the phone's back button.
  static bool backKeyDown();

  // Injection (window backend, tests, autopilot). Takes effect at the next frame start.
  static void InjectKey(KeyCode k, bool down);
  static void InjectMouseMove(Vector2 position);
  static void InjectMouseButton(int button, bool down);
  static void InjectScroll(Vector2 delta);
  static void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
  static void InjectAcceleration(Vector3 g);
  static void InjectText(const std::string& utf8);
  static void InjectBack();
  static void InjectGamepad(bool connected);
  static void InjectGamepadAxis(GamepadAxis a, float v);
  static void InjectGamepadButton(GamepadButton b, bool down);
  // Clears every key, button and touch (scene tests start from rest).
  static void Reset();
};

// Registers the engine service that turns injected and window events into the
// per-frame state above (call once per engine).
void InstallInput(class Engine& engine);

}  // namespace wv
