#pragma once
// The per-frame input state behind the static Input API, and the queue of
// injected events that the input service applies at each frame start.
#include <array>
#include <string>
#include <vector>

#include "input/Input.h"

namespace wv {

struct InputState {
  static constexpr int kMouseButtons = 5;
  static constexpr int kKeys = static_cast<int>(KeyCode::Count);
  static constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
  static constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

  std::array<bool, kKeys> held{}, down{}, up{};
  Vector2 mouse;
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 scroll;
  std::vector<Touch> touches;
  int primaryFinger = -1;  // the touch that drives the pointer
  bool hasAcceleration = false;
  Vector3 acceleration{0, 0, -1};
  bool padConnected = false;
  std::array<float, kPadAxes> padAxes{};
  std::array<bool, kPadButtons> padHeld{}, padDown{};
  std::string text;
  bool back = false;

  // One queued event; `kind` says which fields matter.
  enum class EventKind { Key, MouseMove, MouseButton, Scroll, Touch, Accel, Text, Back, Pad, PadAxis, PadButton };
  struct Event {
    EventKind kind = EventKind::Back;
    int code = 0;  // key, mouse button, finger, pad axis or button
    bool down = false;  // key/button pressed, pad connected
    Vector3 value;  // position, delta, acceleration, axis value in x
    TouchPhase phase = TouchPhase::Began;
    std::string text;
  };
  std::vector<Event> pending;

  // Starts a new frame: clears this-frame flags and applies the queued events.
  void BeginFrame();
  void Clear();

  static InputState& Get();

 private:
  void apply(const Event& e);
  void applyTouch(const Event& e);
};

}  // namespace wv
