#pragma once
// Process-wide settings of the vehicle package: the global behaviour preset
// (the game sets it before a scene spawns its cars, and it survives scene
// loads), the phone's steering mode (kept with the input layer's driving
// settings, which the settings menu writes), and whether the on-screen controls
// are in use (on desktop the "vehicle.mobileControls" setting turns them on).
#include <cstdint>

#include "vehicle/BehaviourType.h"
#include "input/DrivingControls.h"

namespace wv {

struct VehicleSettings {
  static BehaviourType behaviour();
  static void SetBehaviour(BehaviourType type);
  // 0..5; any other index changes nothing and returns false.
  static bool SetBehaviour(int index);
  // Bumps on every change of the preset, so cars know to apply it again.
  static uint64_t behaviourVersion();

  static MobileController mobileController();
  // 0 touch buttons, 1 tilt, 2 steering wheel; any other index changes nothing.
  static bool SetMobileController(int index);

  static bool mobileControls();
  static void SetMobileControls(bool on);
  // Back to the start values (tests).
  static void Reset();
};

}  // namespace wv
