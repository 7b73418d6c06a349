#pragma once
// A curve of keyframes: a value over time (or over any input, such as a
// car's speed), with each piece between two keys a cubic Hermite spline
// through their values and tangents. Before the first key and after the last
// the curve holds the end value. An empty curve is 0 everywhere.
#include <vector>

namespace wv {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key
  float outTangent = 0;  // slope leaving it
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // in rising time

  float Evaluate(float time) const;

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

}  // namespace wv
