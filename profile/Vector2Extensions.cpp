/*
 * Converts degrees to radians (the factor is pi / 180) and applies the rotation matrix: (1, 0) by
 * 90 gives about (0, 1).
 */
#include "profile/Vector2Extensions.h"

#include <cmath>

namespace wv {

Vector2 Vector2Extensions::Rotate(Vector2 v, float degrees) {
  float radians = degrees * 0.017453292f;
  float sin = std::sin(radians);
  float cos = std::cos(radians);
  return {v.x * cos - v.y * sin, v.y * cos + v.x * sin};
}

}  // namespace wv
