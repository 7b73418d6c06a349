/*
 * Computes tyre grip from the size of the slip, ignoring its sign.
 */
#include "physics/WheelFrictionCurve.h"

#include <cmath>

namespace wv {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  // Avoids dividing by zero below.
  if (!(extremumSlip > 0)) return asymptoteValue;
  if (s <= extremumSlip) {
    float t = s / extremumSlip;
    // Half the extremum slip gives 0.75 of the peak.
    return extremumValue * t * (2.0f - t);  // rises, flat at the extremum
  }
  return Grip(s);
}

float WheelFrictionCurve::Grip(float slip) const {
  float s = std::fabs(slip);
  if (s <= extremumSlip) return extremumValue;
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  // With the default values, slip 0.6 is halfway and gives 0.75.
  float smooth = t * t * (3.0f - 2.0f * t);  // flat at both ends
  return extremumValue + (asymptoteValue - extremumValue) * smooth;
}

}  // namespace wv
