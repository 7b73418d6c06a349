#pragma once

namespace wv {

// Tyre grip against slip. The grip rises from 0 to extremumValue at
// extremumSlip (flat there), then falls to asymptoteValue at asymptoteSlip
// and stays. Values are multiples of the wheel's load; stiffness scales them.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // The curve at |slip| (stiffness not applied).
  float Evaluate(float slip) const;
  // The most grip the tyre holds at |slip|: the extremum while the slip is
  // below it (the tyre grips), then the falling part of the curve.
  float Grip(float slip) const;
};

}  // namespace wv
