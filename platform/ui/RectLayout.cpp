/*
 * Resolves anchors, size and pivot against a parent rect, one axis at a time.
 */
#include "ui/RectLayout.h"

#include <algorithm>

namespace wv {

Rect RectLayout::Compute(const Rect& parent) const {
  auto axis = [](float origin, float span, float aMin, float aMax, float delta, float pivotT, float offset,
                 float& start, float& length) {
    float lo = origin + aMin * span, hi = origin + aMax * span;
    // A delta that outweighs the anchored span gives length zero, not a negative one.
    length = std::max(0.0f, (hi - lo) + delta);
    float pivotAt = lo + (hi - lo) * pivotT + offset;
    // Example: span 400 from 0, anchors and pivot 0.5, delta 100, offset 10: pivotAt is 210, start
    // 160.
    start = pivotAt - length * pivotT;
  };
  Rect r;
  axis(parent.x, parent.width, anchorMin.x, anchorMax.x, sizeDelta.x, pivot.x, anchoredPosition.x, r.x, r.width);
  axis(parent.y, parent.height, anchorMin.y, anchorMax.y, sizeDelta.y, pivot.y, anchoredPosition.y, r.y, r.height);
  return r;
}

void RectLayout::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

}  // namespace wv
