/*
 * Flips the state on a click while interactable, and on layout shows or hides the mark through its
 * alpha.
 */
#include "ui/Toggle.h"

namespace wv {

void Toggle::SetIsOn(bool on) {
  if (isOn == on) return;
  isOn = on;
  onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnLayout() {
  Selectable::OnLayout();
  if (Graphic* g = graphic.get()) g->driverAlpha_ = isOn ? 1.0f : 0.0f;
}

}  // namespace wv
