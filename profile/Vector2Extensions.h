#pragma once
#include "math/Vector2.h"

namespace wv {

struct Vector2Extensions {
  // `v` turned counter-clockwise by `degrees`.
  static Vector2 Rotate(Vector2 v, float degrees);
};

}  // namespace wv
