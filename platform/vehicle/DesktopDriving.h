#pragma once
// The desktop's driving controls: keyboard and gamepad.
//   gas      W / Up,      right trigger or A
//   brake    S / Down,    left trigger (drives backwards once stopped)
//   steer    A D / Left Right, left stick
//   handbrake  Ctrl,      B
//   nitro    Shift,       X or right shoulder
//   look back  C,         Y
#include "vehicle/DrivingInputs.h"

namespace wv {

struct DesktopDriving {
  static constexpr float kStickDeadZone = 0.15f;
  static DrivingInputs Read();
};

}  // namespace wv
