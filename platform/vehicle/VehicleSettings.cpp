/*
 * Holds the package's global choices in one static record, except the steering mode, which is read
 * from and written to DrivingControls directly. Cars detect a new preset by comparing
 * behaviourVersion with the value they last saw.
 */
#include "vehicle/VehicleSettings.h"

#include <optional>

#include "core/Settings.h"

namespace wv {

namespace {
struct State {
  BehaviourType behaviour = BehaviourType::Custom;
  uint64_t version = 1;
  std::optional<bool> mobileControls;  // unset: from the settings
};
State& state() {
  static State s;
  return s;
}
}  // namespace

BehaviourType VehicleSettings::behaviour() { return state().behaviour; }

// Setting the same preset again also raises the version.
void VehicleSettings::SetBehaviour(BehaviourType type) {
  state().behaviour = type;
  ++state().version;
}

bool VehicleSettings::SetBehaviour(int index) {
  if (index < 0 || index > 5) return false;
  SetBehaviour(static_cast<BehaviourType>(index));
  return true;
}

uint64_t VehicleSettings::behaviourVersion() { return state().version; }

MobileController VehicleSettings::mobileController() { return DrivingControls::mobileController; }

bool VehicleSettings::SetMobileController(int index) {
  if (index < 0 || index > 2) return false;
  DrivingControls::mobileController = static_cast<MobileController>(index);
  return true;
}

bool VehicleSettings::mobileControls() {
  // An explicit choice wins, even when it is false; the stored setting counts only until then.
  if (state().mobileControls) return *state().mobileControls;
  return Settings::GetBool("vehicle.mobileControls", false);
}

void VehicleSettings::SetMobileControls(bool on) { state().mobileControls = on; }

void VehicleSettings::Reset() {
  uint64_t v = state().version;
  state() = State{};
  // The version moves on instead of returning to 1: from 7 it becomes 8, so the reset itself
  // counts as a change.
  state().version = v + 1;
  DrivingControls::mobileController = MobileController::TouchScreen;
}

}  // namespace wv
