#pragma once
// The player's driving controls in a scene: the desktop's keyboard and
// gamepad, and on a phone (or with the "vehicle.mobileControls" setting) the
// on-screen controls: touch buttons for gas, brake, handbrake and nitro, and
// steering by the left/right buttons, by tilting, or by the on-screen wheel,
// as the global steering mode says. The buttons and the wheel are
// DrivingButton and SteeringWheel components on child objects.
//
// While the component is off, or its controls are disabled, the player
// cannot drive: inputs() reads all zero and nothing is drawn. The player's
// car reads these controls whenever a scene has them.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "vehicle/DrivingInputs.h"

namespace wv {

class DrivingButton;
class SteeringWheel;

class OnScreenControls : public Component {
 public:
  bool controlsEnabled = true;
  float tiltSensitivity = 2.5f;  // sideways tilt in g times this is the steering
  float tiltDeadZone = 0.04f;    // g
  float buttonOpacity = 0.45f;
  int overlayOrder = 40;         // among the screen's 2D layers

  // The controls of the loaded scenes (the last one created), on or off; null without.
  static OnScreenControls* current();

  void EnableControls();
  void DisableControls();
  // On, active and with its controls enabled.
  bool controlsActive() const;
  // Whether the on-screen part shows and takes touches.
  static bool onScreen();

  // This frame's reading; all zero while the controls are off.
  DrivingInputs inputs();
  const std::vector<DrivingButton*>& buttons() const { return buttons_; }
  SteeringWheel* steeringWheel() const { return wheel_; }
  // Whether a button or the wheel is part of the current steering mode.
  static bool Shows(const DrivingButton& button);
  static bool ShowsWheel();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void poll();
  void release();
  void draw() const;

  std::vector<DrivingButton*> buttons_;
  SteeringWheel* wheel_ = nullptr;
  DrivingInputs cached_;
  uint64_t polledFrame_ = UINT64_MAX;
  int overlay_ = 0;
};

}  // namespace wv
