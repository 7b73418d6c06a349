#pragma once
// A value in minValue..maxValue set by pressing or dragging along the slider
// (whole numbers only, with wholeNumbers). The fill rect stretches from the
// start to the value, the handle sits at it; both are driven through their
// anchors. The drag area is the handle's parent (else the fill's parent,
// else the slider itself). SetValue and user input raise onValueChanged when
// the value changes; writing `value` directly does not.
#include "ui/RectLayout.h"
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace wv {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectLayout> fillRect;
  Ref<RectLayout> handleRect;
  UiEvent<float> onValueChanged;

  void SetValue(float v);
  void SetValueQuietly(float v) { value = Clamp(v); }
  // 0..1 along the direction.
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

 protected:
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnLayout() override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(Vector2 screen);
};

}  // namespace wv
