#pragma once
// How the player steers, shared by the settings menu that chooses it and the
// on-screen driving controls that follow it: the phone-style input (touch
// buttons, tilt, or a steering wheel) and the steering sensitivity. The
// settings re-apply both from the profile when the menus open.
namespace wv {

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

struct DrivingControls {
  static inline MobileController mobileController = MobileController::TouchScreen;
  // Written by the sensitivity slider; 0.3 until a slider sets it.
  static inline float sensitivity = 0.3f;
};

}  // namespace wv
