#include "input/InputState.h"

#include <algorithm>

namespace wv {
namespace {
// The typed text of one frame is bounded: a stuck key repeat or a hostile
// event source cannot grow it without end.
constexpr size_t kMaxTextPerFrame = 4096;
}  // namespace

InputState& InputState::Get() {
  static InputState s;
  return s;
}

// A reset also drops what was queued before it.
void InputState::Clear() { *this = InputState(); }

void InputState::BeginFrame() {
  down.fill(false);
  up.fill(false);
  mouseDown.fill(false);
  mouseUp.fill(false);
  padDown.fill(false);
  scroll = {};
  text.clear();
  back = false;
  // Touches that ended last frame are gone; the rest stand still until moved.
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                touches.end());
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  auto events = std::move(pending);
  pending.clear();
  for (auto& e : events) apply(e);
}

void InputState::applyTouch(const Event& e) {
  Vector2 p{e.value.x, e.value.y};
  auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.code; });
  if (e.phase == TouchPhase::Began) {
    if (it != touches.end()) return;  // already down
    if (touches.empty()) primaryFinger = e.code;
    touches.push_back(Touch{e.code, p, {}, TouchPhase::Began});
  } else {
    if (it == touches.end()) return;  // a move or end for a finger we never saw
    bool moved = !(p == it->position);
    it->deltaPosition += p - it->position;
    it->position = p;
    // A touch that began this frame reads Began until the next frame.
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) it->phase = e.phase;
    else if (it->phase != TouchPhase::Began && moved) it->phase = TouchPhase::Moved;
  }
  // The first finger also drives the pointer, like a mouse with button 0.
  if (e.code == primaryFinger) {
    mouse = p;
    bool pressed = e.phase != TouchPhase::Ended && e.phase != TouchPhase::Canceled;
    if (mouseHeld[0] != pressed) {
      mouseHeld[0] = pressed;
      (pressed ? mouseDown : mouseUp)[0] = true;
    }
    if (!pressed) primaryFinger = -1;
  }
}

void InputState::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Key: {
      int i = e.code;
      if (i <= 0 || i >= kKeys || held[i] == e.down) return;
      held[i] = e.down;
      (e.down ? down : up)[i] = true;
      if (e.down && static_cast<KeyCode>(i) == KeyCode::Escape) back = true;
      return;
    }
    case EventKind::MouseMove:
      mouse = {e.value.x, e.value.y};
      return;
    case EventKind::MouseButton:
      if (e.code < 0 || e.code >= kMouseButtons || mouseHeld[e.code] == e.down) return;
      mouseHeld[e.code] = e.down;
      (e.down ? mouseDown : mouseUp)[e.code] = true;
      return;
    case EventKind::Scroll:
      scroll += Vector2{e.value.x, e.value.y};
      return;
    case EventKind::Touch:
      applyTouch(e);
      return;
    case EventKind::Accel:
      hasAcceleration = true;
      acceleration = e.value;
      return;
    case EventKind::Text:
      if (text.size() + e.text.size() <= kMaxTextPerFrame) text += e.text;
      return;
    case EventKind::Back:
      back = true;
      return;
    case EventKind::Pad:
      padConnected = e.down;
      if (!e.down) {
        padAxes.fill(0);
        padHeld.fill(false);
      }
      return;
    case EventKind::PadAxis: {
      if (e.code < 0 || e.code >= kPadAxes) return;
      auto a = static_cast<GamepadAxis>(e.code);
      bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
      padAxes[e.code] = std::clamp(e.value.x, trigger ? 0.0f : -1.0f, 1.0f);
      return;
    }
    case EventKind::PadButton:
      if (e.code < 0 || e.code >= kPadButtons || padHeld[e.code] == e.down) return;
      padHeld[e.code] = e.down;
      if (e.down) padDown[e.code] = true;
      if (e.down && static_cast<GamepadButton>(e.code) == GamepadButton::B) back = true;
      return;
  }
}

}  // namespace wv
