/*
 * Evaluates a curve by finding the pair of keys around the given time and blending their values
 * and tangents with the cubic Hermite basis.
 */
#include "math/AnimationCurve.h"

#include <cstddef>

namespace wv {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  // Beyond this point time lies strictly between the end keys, so the scan below stops at the last
  // key at the latest.
  if (time >= keys.back().time) return keys.back().value;
  // Few keys per curve: a linear scan is quickest.
  std::size_t i = 1;
  while (keys[i].time < time) ++i;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i];
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float t = (time - a.time) / span;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are slopes per unit of time, so span rescales them to the 0..1 range of t.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  AnimationCurve c;
  c.keys = {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
  return c;
}

}  // namespace wv
