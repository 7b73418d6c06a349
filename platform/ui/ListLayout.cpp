/*
 * Measures and places a list's children along one axis; vertical() selects the axis, so both
 * directions share the arithmetic. Arrange takes the children's total length from ContentLength
 * and then walks them in order.
 */
#include "ui/ListLayout.h"

namespace wv {

float ListLayout::ContentLength(const Vector2* sizes, size_t n) const {
  float total = vertical() ? padding.top + padding.bottom : padding.left + padding.right;
  for (size_t i = 0; i < n; ++i) total += vertical() ? sizes[i].y : sizes[i].x;
  if (n > 1) total += spacing * static_cast<float>(n - 1);
  return total;
}

void ListLayout::Arrange(const Rect& own, const Vector2* sizes, size_t n, Rect* out) const {
  const bool v = vertical();
  // Inner box: along is the list direction, across the other one.
  float alongStart = v ? own.y + padding.top : own.x + padding.left;
  float alongSpan = v ? own.height - padding.top - padding.bottom : own.width - padding.left - padding.right;
  float acrossStart = v ? own.x + padding.left : own.y + padding.top;
  float acrossSpan = v ? own.width - padding.left - padding.right : own.height - padding.top - padding.bottom;
  float alongAlign = v ? AlignmentY(childAlignment) : AlignmentX(childAlignment);
  float acrossAlign = v ? AlignmentX(childAlignment) : AlignmentY(childAlignment);

  float used = ContentLength(sizes, n) - (v ? padding.top + padding.bottom : padding.left + padding.right);
  // Example: a span of 100 with 60 used and an align of 0.5 starts 20 in. When the children
  // overflow, the difference is negative and any align above 0 moves the block out before the
  // start.
  float pos = alongStart + (alongSpan - used) * alongAlign;
  for (size_t i = 0; i < n; ++i) {
    float along = v ? sizes[i].y : sizes[i].x;
    float across = stretchChildren ? acrossSpan : (v ? sizes[i].x : sizes[i].y);
    float acrossPos = acrossStart + (acrossSpan - across) * acrossAlign;
    out[i] = v ? Rect{acrossPos, pos, across, along} : Rect{pos, acrossPos, along, across};
    pos += along + spacing;
  }
}

}  // namespace wv
