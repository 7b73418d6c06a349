#pragma once
// Uniform Catmull-Rom segments: from `start` (progress 0) to `end` (1), with
// `previous` and `next` as the outer control points.
#include "math/Vector3.h"

namespace wv {

struct MathUtilities {
  static Vector3 CatmullRom(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float normalizedProgress);
  // The tangent (derivative in progress) of the same curve.
  static Vector3 CatmullRomDerivative(Vector3 previous, Vector3 start, Vector3 end, Vector3 next,
                                      float normalizedProgress);
};

}  // namespace wv
