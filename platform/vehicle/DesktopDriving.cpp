/*
 * Merges keyboard and gamepad into one fresh reading with nothing kept between calls. The keys are
 * read first; a connected gamepad can then raise a pedal or switch a control on, but cannot cancel
 * a held key.
 */
#include "vehicle/DesktopDriving.h"

#include <algorithm>
#include <cmath>

#include "input/Input.h"

namespace wv {

namespace {
bool Key(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }
}  // namespace

DrivingInputs DesktopDriving::Read() {
  DrivingInputs in;
  in.gas = Key(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f;
  in.brake = Key(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f;
  in.steer = (Key(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) - (Key(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
  in.handbrake = Key(KeyCode::LeftControl, KeyCode::RightControl) ? 1.0f : 0.0f;
  in.nitro = Key(KeyCode::LeftShift, KeyCode::RightShift) ? 1.0f : 0.0f;
  in.lookBack = Input::GetKey(KeyCode::C);
  if (Input::gamepadConnected()) {
    float gas = std::max(Input::GetGamepadAxis(GamepadAxis::RightTrigger),
                         Input::GetGamepadButton(GamepadButton::A) ? 1.0f : 0.0f);
    in.gas = std::max(in.gas, std::clamp(gas, 0.0f, 1.0f));
    in.brake = std::max(in.brake, std::clamp(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), 0.0f, 1.0f));
    float stick = Input::GetGamepadAxis(GamepadAxis::LeftX);
    // Steering keys win over the stick, though left and right together cancel to 0 and let it
    // through. Taking off the dead zone and rescaling avoids a jump at its edge: 0.575 gives 0.425
    // / 0.85 = 0.5.
    if (in.steer == 0 && std::fabs(stick) > kStickDeadZone)
      in.steer = std::clamp((stick - std::copysign(kStickDeadZone, stick)) / (1 - kStickDeadZone), -1.0f, 1.0f);
    if (Input::GetGamepadButton(GamepadButton::B)) in.handbrake = 1;
    if (Input::GetGamepadButton(GamepadButton::X) || Input::GetGamepadButton(GamepadButton::RightShoulder))
      in.nitro = 1;
    if (Input::GetGamepadButton(GamepadButton::Y)) in.lookBack = true;
  }
  return in;
}

}  // namespace wv
