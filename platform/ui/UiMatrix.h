#pragma once
// The axis-aligned map from an element's layout space (canvas units) to
// window pixels: a scale and an offset per axis. UI elements move and scale
// but do not rotate, so a rect always maps to a rect.
#include <algorithm>

#include "math/Vector2.h"
#include "render/Sprite.h"

namespace wv {

struct UiMatrix {
  float sx = 1, sy = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Rect Apply(const Rect& r) const {
    float x0 = r.x * sx + tx, x1 = r.xMax() * sx + tx;
    float y0 = r.y * sy + ty, y1 = r.yMax() * sy + ty;
    return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }
  // This map applied after `local` (local first).
  UiMatrix operator*(const UiMatrix& local) const {
    return UiMatrix{sx * local.sx, sy * local.sy, sx * local.tx + tx, sy * local.ty + ty};
  }
  Vector2 Inverse(Vector2 p) const {
    return {sx != 0 ? (p.x - tx) / sx : 0.0f, sy != 0 ? (p.y - ty) / sy : 0.0f};
  }
};

}  // namespace wv
