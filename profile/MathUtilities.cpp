/*
 * Evaluates a cubic segment and its slope from one set of polynomial coefficients, so a change to
 * the curve must be carried into the derivative.
 */
#include "profile/MathUtilities.h"

namespace wv {

Vector3 MathUtilities::CatmullRom(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  // At t = 1 the previous, start and next terms cancel and 2 * end is left, which the 0.5 turns
  // into end.
  return 0.5f * (2.0f * start + (-previous + end) * t + (2.0f * previous - 5.0f * start + 4.0f * end - next) * t2 +
                 (-previous + 3.0f * start - 3.0f * end + next) * t3);
}

Vector3 MathUtilities::CatmullRomDerivative(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t) {
  // At t = 0 the slope is half of end - previous.
  float t2 = t * t;
  return 0.5f * ((-previous + end) + (2.0f * previous - 5.0f * start + 4.0f * end - next) * (2.0f * t) +
                 (-previous + 3.0f * start - 3.0f * end + next) * (3.0f * t2));
}

}  // namespace wv
