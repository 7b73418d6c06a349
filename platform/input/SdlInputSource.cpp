/*
 * Translates SDL events into Input::Inject calls, while quit and pause requests go straight to the
 * current engine. Each Poll starts the controller and sensor subsystems if they are not yet
 * running, drains the event queue, and finally samples the accelerometer. The injected events only
 * wait in InputState's queue, so the caller must begin the input frame afterwards for them to be
 * seen. Pointer and touch positions are converted to drawable pixels on the way.
 */
#include "input/SdlInputSource.h"

#include <SDL.h>

#include "core/Engine.h"
#include "input/Input.h"
#include "input/InputState.h"

namespace wv {
namespace {

KeyCode FromScancode(SDL_Scancode sc) {
  // Letters run in the same order in both enums, so the offset carries over: SDL_SCANCODE_D lies 3
  // past A and becomes KeyCode::D. The digit and function key ranges work the same way.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL places 0 after 9, while KeyCode has Alpha0 before Alpha1, so 0 cannot join this range and
  // is handled in the switch.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_AC_BACK: return KeyCode::None;  // handled as the back key
    default: return KeyCode::None;
  }
}

// Writes out only when it returns true; callers must not read it for a button that has no
// counterpart here.
bool FromPadButton(uint8_t b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
  }
}

// Follows the same contract as FromPadButton: out is set only on true.
bool FromPadAxis(uint8_t a, GamepadAxis& out) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
  }
}

// Touch coordinates are 0..1 of the window: convert to drawable pixels.
Vector2 TouchToPixels(float x, float y, uint32_t windowId) {
  // When the event's window ID does not resolve, the window of the current GL context is used.
  // With neither, the size stays 1 by 1 and the 0..1 fractions come back unchanged.
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) w = SDL_GL_GetCurrentWindow();
  int pw = 1, ph = 1;
  if (w) SDL_GL_GetDrawableSize(w, &pw, &ph);
  return {x * pw, y * ph};
}

// Mouse coordinates are in window points; the game works in drawable pixels.
Vector2 PointsToPixels(int x, int y, uint32_t windowId) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  // Without a window there is no scale to apply, so points pass through as pixels.
  if (!w) return {static_cast<float>(x), static_cast<float>(y)};
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &pw, &ph);
  // On a high-density display, a window 800 points wide with 1600 drawable pixels maps x 100 to
  // 200. A window size of zero is replaced by 1 to avoid dividing by it.
  return {x * static_cast<float>(pw) / (ww > 0 ? ww : 1), y * static_cast<float>(ph) / (wh > 0 ? wh : 1)};
}

}  // namespace

SdlInputSource::SdlInputSource() {
  // Touches arrive as touches; SDL's synthesised mouse events would count them twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keeps a phone's built-in accelerometer out of the joystick list; tilt is read through the
  // sensor API instead. Both hints are set before Poll starts the subsystems.
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
}

SdlInputSource::~SdlInputSource() {
  // Devices are closed before their subsystems shut down, and only subsystems that this object
  // started are released.
  for (auto& [id, pad] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sensorsReady_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void SdlInputSource::openControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The loop index is a device position that shifts as pads come and go, so the map is keyed by
    // the instance ID, which stays the same while the pad is connected.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    // This runs at startup and again for each added device, so pads that are already open must be
    // skipped to keep one open handle per map entry.
    if (controllers_.count(id)) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) controllers_[id] = pad;
  }
  Input::InjectGamepad(!controllers_.empty());
}

void SdlInputSource::closeController(int32_t instanceId) {
  auto it = controllers_.find(instanceId);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  controllers_.erase(it);
  // The game sees a single pad, so unplugging one of two still reports connected. Only when the
  // last one goes does InputState zero the axes and release the held buttons.
  Input::InjectGamepad(!controllers_.empty());
}

void SdlInputSource::readAccelerometer() {
  if (!accelerometer_) return;
  float data[3] = {0, 0, 0};
  // A failed read injects nothing, which leaves the previous reading in place.
  if (SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) != 0) return;
  // SDL reports m/s^2; the game reads g.
  Input::InjectAcceleration(Vector3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY);
}

void SdlInputSource::Poll() {
  // Until video is running, neither the subsystems are started nor events read.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // A failed start is tried again on the next Poll; after success the flag also tells the
  // destructor to shut the subsystem down.
  if (!controllersReady_) {
    controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (controllersReady_) openControllers();
  }
  if (!sensorsReady_) {
    sensorsReady_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (sensorsReady_)
      for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
  }

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (Engine* engine = Engine::Current()) engine->Quit(0);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (Engine* engine = Engine::Current()) engine->SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (Engine* engine = Engine::Current()) engine->SetPaused(false);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats are dropped before the back key is tested, so holding back down queues a single
        // back event.
        if (e.key.repeat) break;
        // Only the press counts, since the back flag lasts one frame and has no held state to
        // release.
        if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          if (e.type == SDL_KEYDOWN) Input::InjectBack();
          break;
        }
        KeyCode k = FromScancode(e.key.keysym.scancode);
        // Keys without a counterpart in KeyCode are dropped here. Escape travels as an ordinary
        // key, and InputState raises the back flag from it.
        if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        Input::InjectText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        // Mouse events synthesised from touches are filtered here as well as by the hint, since
        // InputState already drives the pointer from the first finger.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Input::InjectMouseMove(PointsToPixels(e.motion.x, e.motion.y, e.motion.windowID));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Queued ahead of the button, so that the pointer is already at the click position when
        // the press is applied. Other mouse buttons than the three below still move the pointer
        // but queue no press.
        Input::InjectMouseMove(PointsToPixels(e.button.x, e.button.y, e.button.windowID));
        // SDL numbers left, middle, right as 1, 2, 3; the game as 0, 2, 1.
        if (e.button.button == SDL_BUTTON_LEFT) Input::InjectMouseButton(0, e.type == SDL_MOUSEBUTTONDOWN);
        else if (e.button.button == SDL_BUTTON_RIGHT) Input::InjectMouseButton(1, e.type == SDL_MOUSEBUTTONDOWN);
        else if (e.button.button == SDL_BUTTON_MIDDLE) Input::InjectMouseButton(2, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL:
        // The precise values keep fractions of a step, as smooth wheels and trackpads send them.
        Input::InjectScroll({e.wheel.preciseX, e.wheel.preciseY});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        Input::InjectTouch(static_cast<int>(e.tfinger.fingerId), TouchToPixels(e.tfinger.x, e.tfinger.y, e.tfinger.windowID),
                           phase);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // Rescans all devices rather than using the event's index, and openControllers skips those
        // already open.
        openControllers();
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // For a removal, SDL puts the instance ID in this field, which matches the map key; for an
        // added device it would be an index.
        closeController(e.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        if (!FromPadAxis(e.caxis.axis, a)) break;
        // A raw 16384 becomes about 0.5. The lowest value, -32768, lands just past -1, and
        // InputState clamps it when the event is applied.
        float v = e.caxis.value / 32767.0f;
        // Our sticks read up as positive.
        if (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) v = -v;
        Input::InjectGamepadAxis(a, v);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        // The pad's ID is not passed on, so buttons and axes of all open pads merge into one
        // state.
        if (FromPadButton(e.cbutton.button, b)) Input::InjectGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }
  // Sampled once per Poll, after the queue is drained, so the tilt still reaches the frame about
  // to begin.
  readAccelerometer();
}

}  // namespace wv
