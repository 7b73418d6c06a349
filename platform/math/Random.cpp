/*
 * Turns a four-word state into integers, floats, points and rotations. NextU32 is the one place
 * that advances the state; Value keeps 23 bits of its result, and the float Range and the samplers
 * draw through Value. A sequence therefore depends on the seed and on the order and number of
 * calls, and the rejection loops use a varying number of draws.
 */
#include "math/Random.h"

#include <cmath>

namespace wv {

void RandomStream::Seed(uint32_t seed) {
  // Expand the seed with a linear congruential step, as xorshift needs a non-zero state.
  s_[0] = seed;
  s_[1] = s_[0] * 1812433253u + 1u;
  s_[2] = s_[1] * 1812433253u + 1u;
  s_[3] = s_[2] * 1812433253u + 1u;
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[3] = 1;
}

uint32_t RandomStream::NextU32() {
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

float RandomStream::Value() {
  // 23 random mantissa bits over 0..(2^23-1), divided so both ends can occur.
  return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the distance between two ints can exceed an int. For Range(-2, 3)
  // the span is 5, and a draw of 7 gives 7 % 5 = 2, so the result is 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(NextU32() % span));
}

float RandomStream::Range(float min, float max) {
  float t = Value();
  return min + (max - min) * t;
}

Vector3 RandomStream::InsideUnitSphere() {
  // Rejection sampling: uniform in the ball.
  for (;;) {
    Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 RandomStream::OnUnitSphere() {
  for (;;) {
    Vector3 v = InsideUnitSphere();
    float m = v.magnitude();
    // Points very near the centre are drawn again, so the division never meets a zero length.
    if (m > 1e-3f) return v / m;
  }
}

Vector2 RandomStream::InsideUnitCircle() {
  for (;;) {
    Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

RandomStream& Random::stream() {
  // Built on first use with a fixed seed, so runs that never call InitState start with the same
  // sequence.
  static RandomStream s(static_cast<uint32_t>(0x5eed));
  return s;
}

Quaternion Random::rotation() {
  RandomStream& s = stream();
  float u1 = s.Value(), u2 = s.Value() * 2.0f * Mathf::PI, u3 = s.Value() * 2.0f * Mathf::PI;
  // The squares of a and b add up to (1 - u1) + u1 = 1, which makes the quaternion unit length
  // without normalising.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace wv
