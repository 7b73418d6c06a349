#pragma once
// One reading of a driver's controls: pedals and handbrake 0..1, steering
// -1 (left) .. 1 (right), nitro and look-back held or not.

namespace wv {

struct DrivingInputs {
  float gas = 0;
  float brake = 0;
  float steer = 0;
  float handbrake = 0;
  float nitro = 0;
  bool lookBack = false;
};

}  // namespace wv
