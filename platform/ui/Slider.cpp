/*
 * Keeps a number within a range and moves two other rects to show it. Presses and drags become a
 * 0..1 position, then a value by way of SetNormalizedValue and SetValue, which raises the event on
 * a change. OnLayout goes the other way and turns the value into anchors.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"

namespace wv {

float Slider::Clamp(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // std::clamp would let NaN through; NaN and both infinities become the lower bound.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  if (v == value) return;
  // Stored before the event, so a listener that sets the same number again returns early instead
  // of recursing.
  value = v;
  onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // A reversed range works too: min 10, max 0, value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 p) {
  // The area the handle (or fill) moves in.
  Rect area = screenRect_;
  RectLayout* moving = handleRect ? handleRect.get() : fillRect.get();
  if (moving && moving->transform()->parent()) {
    if (auto* parent = moving->transform()->parent()->gameObject()->GetComponent<RectLayout>())
      if (parent->laidOut()) area = parent->screenRect();
  }
  float t = 0;
  switch (direction) {
    case SliderDirection::LeftToRight: t = area.width > 0 ? (p.x - area.x) / area.width : 0; break;
    case SliderDirection::RightToLeft: t = area.width > 0 ? (area.xMax() - p.x) / area.width : 0; break;
    case SliderDirection::TopToBottom: t = area.height > 0 ? (p.y - area.y) / area.height : 0; break;
    // Measured from the lower edge because y grows downwards: area y 100, height 200, pointer y
    // 150 gives (300 - 150) / 200 = 0.75.
    case SliderDirection::BottomToTop: t = area.height > 0 ? (area.yMax() - p.y) / area.height : 0; break;
  }
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnLayout() {
  Selectable::OnLayout();
  // Brings direct writes to value, or a range changed since, back into bounds without raising the
  // event.
  value = Clamp(value);
  float t = normalizedValue();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
  // Fill from the start edge to the value; handle at the value. y grows downwards.
  float lo = reversed ? 1 - t : 0, hi = reversed ? 1 : t;
  // Right to left with t = 0.25, the fill spans 0.75..1 and the handle sits at 0.75.
  float at = reversed ? 1 - t : t;
  if (RectLayout* f = fillRect.get()) {
    if (horizontal) {
      f->anchorMin = {lo, 0};
      f->anchorMax = {hi, 1};
    } else {
      f->anchorMin = {0, lo};
      f->anchorMax = {1, hi};
    }
    f->anchoredPosition = {0, 0};
    if (horizontal) f->sizeDelta.x = 0;
    else f->sizeDelta.y = 0;
  }
  if (RectLayout* h = handleRect.get()) {
    if (horizontal) {
      h->anchorMin = {at, 0};
      h->anchorMax = {at, 1};
    } else {
      h->anchorMin = {0, at};
      h->anchorMax = {1, at};
    }
    h->anchoredPosition = {0, 0};
  }
}

}  // namespace wv
