#pragma once
#include <cstdint>

#include "math/Quaternion.h"
#include "math/Vector2.h"
#include "math/Vector3.h"

namespace wv {

// Seedable pseudo-random numbers (xorshift128). One process-wide stream behind
// the static functions; seed it with InitState for repeatable runs.
class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed);
  uint32_t NextU32();
  // 0..1 inclusive.
  float Value();
  // [minInclusive, maxExclusive); returns min when max <= min.
  int Range(int minInclusive, int maxExclusive);
  // [min, max] inclusive.
  float Range(float min, float max);
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Vector2 InsideUnitCircle();

  struct State { uint32_t s[4]; };
  State state() const { return {{s_[0], s_[1], s_[2], s_[3]}}; }
  void setState(State st) { for (int i = 0; i < 4; ++i) s_[i] = st.s[i]; }

 private:
  uint32_t s_[4];
};

struct Random {
  static RandomStream& stream();
  static void InitState(uint32_t seed) { stream().Seed(seed); }
  static float value() { return stream().Value(); }
  static int Range(int minInclusive, int maxExclusive) { return stream().Range(minInclusive, maxExclusive); }
  static float Range(float min, float max) { return stream().Range(min, max); }
  static Vector3 insideUnitSphere() { return stream().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return stream().OnUnitSphere(); }
  static Vector2 insideUnitCircle() { return stream().InsideUnitCircle(); }
  static Quaternion rotation();
};

}  // namespace wv
